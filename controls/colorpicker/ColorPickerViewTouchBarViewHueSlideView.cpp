// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewTouchBarViewHueSlideView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarView.h"
#include "core/support/KTColorHelper.h"

// Maps the slider's position straight to a hue. The bar is drawn at full saturation and value, so
// it looks the same whatever the present colour is; the knob reads h() and a move writes setH().
void ColorPickerViewTouchBarViewHueSlideView::returnColorValuesForPosition(double position, double& r, double& g,
                                                                           double& b) const
{
    const float p = float(position);
    float fr, fg, fb;
    KTColorHelper::convertHSVtoRGB(p, 1, 1, fr, fg, fb);
    r = fr;
    g = fg;
    b = fb;
}

double ColorPickerViewTouchBarViewHueSlideView::currentPosition() const
{
    return m_pickerView ? m_pickerView->h() : 0.0;
}

void ColorPickerViewTouchBarViewHueSlideView::setCurrentPosition(double position)
{
    if (m_pickerView)
        m_pickerView->setH(position);
}
