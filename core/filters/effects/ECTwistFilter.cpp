// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECTwistFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Registers the twist during static initialisation; the bool exists only so that the call is made.
// Each point is then rotated by an angle proportional to its distance from the bounds' centre.
const bool registered = ECBaseFilter::registerFilterClass<ECTwistFilter>(
    ECDistortFilter::distorterDescription(QStringLiteral("_ECTwistFilter_DisplayName")));

} // namespace

ECTwistFilter::ECTwistFilter(QObject* owner)
    : ECDistortFilter(owner)
{
}

void ECTwistFilter::setAngle(double degrees)
{
    setValueWithUndo("angle", m_angle, std::clamp(finiteOr(degrees, 0.0), -720.0, 720.0));
}

QPointF ECTwistFilter::distortedPoint(const QPointF& point, const QRectF& bounds, int index,
                                      double effectsScaling) const
{
    (void)index;
    (void)effectsScaling;
    const QPointF c = bounds.center();
    const QPointF v = point - c;
    const double rim = std::hypot(bounds.width(), bounds.height()) / 2.0;
    // Empty bounds have no radius to divide by, so the point stays put.
    if (rim <= 0)
        return point;
    // The rim is half the diagonal, so only corners get the full angle. With 60 × 80 bounds the
    // rim is 50, and at 45 degrees a point 25 from the centre turns 22.5.
    const double turn = m_angle * M_PI / 180.0 * std::hypot(v.x(), v.y()) / rim;
    const double s = std::sin(turn), co = std::cos(turn);
    return c + QPointF(v.x() * co - v.y() * s, v.x() * s + v.y() * co);
}

QVariantList ECTwistFilter::propertyEditDictionaries() const
{
    return sliderDescriptions({ { QStringLiteral("angle"), QStringLiteral("_Effect_Angle"), -360.0, 360.0 } });
}
