// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorViewSlider.h"

#include <algorithm>
#include <cmath>

// Maps the integer steps of a QSlider to a double range and back. The exact value is stored beside
// the knob position, and a flag tells knob moves made by setFloatValue() from the user's, so
// floatValueChanged() fires only for the latter.
PropertyEditorViewSlider::PropertyEditorViewSlider(QWidget* parent)
    : VibrancySlider(parent)
{
    setRange(0, Steps);
    connect(this, &QSlider::valueChanged, this, [this](int step) {
        if (m_settingValue)
            return;
        // In a range of 2 to 4, step 2500 of 10000 gives 2.5.
        m_value = m_max > m_min ? m_min + (m_max - m_min) * step / double(Steps) : m_min;
        emit floatValueChanged(m_value);
    });
}

void PropertyEditorViewSlider::setFloatRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    // Clamps the stored value into the new range and moves the knob to match.
    setFloatValue(m_value);
}

void PropertyEditorViewSlider::setFloatValue(double value)
{
    // NaN and both infinities end at the minimum.
    if (!std::isfinite(value))
        value = m_min;
    m_value = std::clamp(value, m_min, m_max);
    m_settingValue = true;
    // The knob rounds to a step but m_value stays exact: 0.12344 in 0 to 1 puts it at step 1234.
    setValue(stepForValue(m_value));
    m_settingValue = false;
}

int PropertyEditorViewSlider::stepForValue(double value) const
{
    // An empty range would divide by zero below.
    if (!(m_max > m_min))
        return 0;
    return int(std::lround((value - m_min) / (m_max - m_min) * Steps));
}
