// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECDistortFilter.h"

// Moves outline points sideways along a sine of `amplitude` and `wavelength`.
class ECWaveFilter : public ECDistortFilter {
    Q_OBJECT
    Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude)
    Q_PROPERTY(double wavelength READ wavelength WRITE setWavelength)
    Q_PROPERTY(bool vertical READ vertical WRITE setVertical)

public:
    explicit ECWaveFilter(QObject* owner = nullptr);
    double amplitude() const { return m_amplitude; }
    void setAmplitude(double amplitude); // 0..500 points
    double wavelength() const { return m_wavelength; }
    void setWavelength(double wavelength); // 1..5000 points
    // false: points move up and down along a horizontal wave; true: left and right.
    bool vertical() const { return m_vertical; }
    void setVertical(bool vertical);
    QVariantList propertyEditDictionaries() const override;

protected:
    QPointF distortedPoint(const QPointF& point, const QRectF& bounds, int index, double effectsScaling) const override;

private:
    double m_amplitude = 6.0;
    double m_wavelength = 40.0;
    bool m_vertical = false;
};
