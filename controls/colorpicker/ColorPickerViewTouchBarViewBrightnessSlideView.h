// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorpicker/ColorPickerViewTouchBarViewBaseSlideView.h"

// Slider for the value part of the colour: the position, 0 to 1, is read from and written to the
// picker view, which holds the state.
class ColorPickerViewTouchBarViewBrightnessSlideView : public ColorPickerViewTouchBarViewBaseSlideView {
    Q_OBJECT
public:
    using ColorPickerViewTouchBarViewBaseSlideView::ColorPickerViewTouchBarViewBaseSlideView;

    void returnColorValuesForPosition(double position, double& r, double& g, double& b) const override;
    double currentPosition() const override;
    void setCurrentPosition(double position) override;
};
