// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySlider.h"

// A horizontal slider over a floating-point range, kept on a fine integer scale underneath.
class PropertyEditorViewSlider : public VibrancySlider {
    Q_OBJECT

public:
    explicit PropertyEditorViewSlider(QWidget* parent = nullptr);

    void setFloatRange(double minimum, double maximum);
    // Clamped into the range, like a slider's knob.
    double floatValue() const { return m_value; }
    void setFloatValue(double value);

signals:
    // The user moved the knob (continuous).
    void floatValueChanged(double value);

private:
    static constexpr int Steps = 10000;
    int stepForValue(double value) const;

    double m_min = 0;
    double m_max = 1;
    double m_value = 0;
    bool m_settingValue = false;
};
