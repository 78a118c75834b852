// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewTouchBarViewSaturationSlideView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarView.h"
#include "core/support/KTColorHelper.h"

// Maps the slider's position to saturation. The bar takes the present colour's hue but full value,
// so a dark colour still gets a bright bar, from white at 0 to the pure hue at 1; the knob reads
// s() and a move writes setS().
void ColorPickerViewTouchBarViewSaturationSlideView::returnColorValuesForPosition(double position, double& r, double& g,
                                                                                  double& b) const
{
    const float p = float(position);
    float fr, fg, fb;
    KTColorHelper::convertHSVtoRGB(float(m_pickerView->h()), p, 1, fr, fg, fb);
    r = fr;
    g = fg;
    b = fb;
}

double ColorPickerViewTouchBarViewSaturationSlideView::currentPosition() const
{
    return m_pickerView ? m_pickerView->s() : 0.0;
}

void ColorPickerViewTouchBarViewSaturationSlideView::setCurrentPosition(double position)
{
    if (m_pickerView)
        m_pickerView->setS(position);
}
