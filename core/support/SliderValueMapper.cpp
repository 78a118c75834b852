// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/SliderValueMapper.h"

#include "core/support/ECLogging.h"

#include <algorithm>
#include <cmath>

// Keeps linear pieces ordered by where they start on the slider and converts in both directions by
// finding the piece that holds the input and interpolating inside it. Ranges have to be added
// before a conversion can do more than return its input. The two directions treat gaps
// differently: a slider position takes the value at the end of the piece before it, while a value
// goes to the piece end whose value is nearest.
SliderValueMapper::SliderValueMapper(QObject* parent)
    : QObject(parent)
{
}

void SliderValueMapper::addSliderRangeFromSliderValue(double fromSliderValue, double toSliderValue, double toValueFrom,
                                                      double toValue)
{
    // A NaN would break the ordering that upper_bound relies on, and an infinite bound would spoil
    // the interpolation.
    if (!std::isfinite(fromSliderValue) || !std::isfinite(toSliderValue) || !std::isfinite(toValueFrom)
        || !std::isfinite(toValue)) {
        qCWarning(ecCore, "SliderValueMapper: refusing a range with a non-finite bound");
        return;
    }
    // Both pairs swap together so that each position keeps its value: 10..0 onto 5..1 becomes
    // 0..10 onto 1..5.
    if (fromSliderValue > toSliderValue) {
        std::swap(fromSliderValue, toSliderValue);
        std::swap(toValueFrom, toValue);
    }
    const Range range { fromSliderValue, toSliderValue, toValueFrom, toValue };
    // A range with the same start as an existing one goes after it.
    auto at = std::upper_bound(m_ranges.begin(), m_ranges.end(), range,
                               [](const Range& a, const Range& b) { return a.sliderFrom < b.sliderFrom; });
    m_ranges.insert(at, range);
}

namespace {
double lerp(double from, double to, double fraction) { return from + (to - from) * fraction; }
}

double SliderValueMapper::convertSliderValueToValue(double sliderValue) const
{
    // NaN fails each comparison below and would fall through to the last value, so it is sent to
    // the first one here.
    if (m_ranges.isEmpty() || std::isnan(sliderValue))
        return m_ranges.isEmpty() ? sliderValue : m_ranges.front().valueFrom;
    if (sliderValue <= m_ranges.front().sliderFrom)
        return m_ranges.front().valueFrom;
    const Range* previous = nullptr;
    for (const Range& range : m_ranges) {
        // With 0..10 onto 0..1 and 20..30 onto 2..5, position 15 gives 1.
        if (sliderValue < range.sliderFrom)
            // In a gap between ranges: hold the end of the previous one.
            return previous ? previous->valueTo : range.valueFrom;
        // A position shared by two touching ranges belongs to the earlier one.
        if (sliderValue <= range.sliderTo) {
            const double span = range.sliderTo - range.sliderFrom;
            // A range of no width would divide zero by zero; it acts as a step to its end value.
            if (span <= 0.0)
                return range.valueTo;
            // For 10..20 onto 100..300, position 15 is the fraction 0.5 and gives 200.
            return lerp(range.valueFrom, range.valueTo, (sliderValue - range.sliderFrom) / span);
        }
        previous = &range;
    }
    return m_ranges.back().valueTo;
}

double SliderValueMapper::convertValueToSliderValue(double value) const
{
    if (m_ranges.isEmpty() || std::isnan(value))
        return m_ranges.isEmpty() ? value : m_ranges.front().sliderFrom;
    // The first range whose values contain the value answers.
    for (const Range& range : m_ranges) {
        // Values may fall along the slider, so the ends are put in order for the test.
        const double low = std::min(range.valueFrom, range.valueTo);
        const double high = std::max(range.valueFrom, range.valueTo);
        if (value >= low && value <= high) {
            const double span = range.valueTo - range.valueFrom;
            // All positions of a flat range give this value; its start is chosen.
            if (span == 0.0)
                return range.sliderFrom;
            // In a falling range both differences are negative and the fraction stays in 0..1: for
            // 0..10 onto 8..4, value 5 gives 0.75 and position 7.5.
            return lerp(range.sliderFrom, range.sliderTo, (value - range.valueFrom) / span);
        }
    }
    // Outside every range: clamp to the slider end whose value is nearest.
    double bestSlider = m_ranges.front().sliderFrom;
    double bestDistance = std::abs(value - m_ranges.front().valueFrom);
    for (const Range& range : m_ranges) {
        for (const auto& [slider, v] :
             { std::pair { range.sliderFrom, range.valueFrom }, std::pair { range.sliderTo, range.valueTo } }) {
            const double distance = std::abs(value - v);
            // The strict comparison keeps the earlier end on a tie.
            if (distance < bestDistance) {
                bestDistance = distance;
                bestSlider = slider;
            }
        }
    }
    return bestSlider;
}

void SliderValueMapper::teardown() { m_ranges.clear(); }
