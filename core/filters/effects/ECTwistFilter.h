// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECDistortFilter.h"

// Turns outline points around the centre, by `angle` at the rim and less toward the middle.
class ECTwistFilter : public ECDistortFilter {
    Q_OBJECT
    Q_PROPERTY(double angle READ angle WRITE setAngle)

public:
    explicit ECTwistFilter(QObject* owner = nullptr);
    double angle() const { return m_angle; }
    void setAngle(double degrees); // -720..720
    QVariantList propertyEditDictionaries() const override;

protected:
    QPointF distortedPoint(const QPointF& point, const QRectF& bounds, int index, double effectsScaling) const override;

private:
    double m_angle = 45.0;
};
