// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewTouchBarViewBrightnessSlideView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarView.h"
#include "core/support/KTColorHelper.h"

// Maps the slider's position to the value part of the picker view's colour. The bar keeps the
// colour's own hue and saturation and runs from black at 0 to full brightness at 1; the knob reads
// v() and a move writes setV().
void ColorPickerViewTouchBarViewBrightnessSlideView::returnColorValuesForPosition(double position, double& r, double& g,
                                                                                  double& b) const
{
    const float p = float(position);
    float fr, fg, fb;
    KTColorHelper::convertHSVtoRGB(float(m_pickerView->h()), float(m_pickerView->s()), p, fr, fg, fb);
    r = fr;
    g = fg;
    b = fb;
}

double ColorPickerViewTouchBarViewBrightnessSlideView::currentPosition() const
{
    return m_pickerView ? m_pickerView->v() : 0.0;
}

void ColorPickerViewTouchBarViewBrightnessSlideView::setCurrentPosition(double position)
{
    if (m_pickerView)
        m_pickerView->setV(position);
}
