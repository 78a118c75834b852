// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVector>

// Maps a slider's positions to values piece by piece, so that one slider can be fine near
// the common values and coarse further out. Between ranges and beyond the ends the result is
// clamped; the mapping back from a value to a slider position is the inverse. With no range
// the mapping is the identity.
class SliderValueMapper : public QObject {
    Q_OBJECT
public:
    explicit SliderValueMapper(QObject* parent = nullptr);

    // Slider positions fromSlider..toSlider map linearly onto fromValue..toValue. Ranges are
    // kept ordered by slider position; values should rise (or fall) along the slider.
    void addSliderRangeFromSliderValue(double fromSliderValue, double toSliderValue, double toValueFrom,
                                       double toValue);
    double convertSliderValueToValue(double sliderValue) const;
    double convertValueToSliderValue(double value) const;
    int rangeCount() const { return int(m_ranges.size()); }
    void teardown();

private:
    struct Range {
        double sliderFrom;
        double sliderTo;
        double valueFrom;
        double valueTo;
    };
    QVector<Range> m_ranges;
};
