// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECInflateFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves outline points along the ray from the centre of the bounds, by a push that fades linearly
// with distance. ECDistortFilter does the flattening and calls distortedPoint for each point; the
// index is ignored, so the result depends on position alone. Registration runs during static
// initialisation.
const bool registered = ECBaseFilter::registerFilterClass<ECInflateFilter>(
    ECDistortFilter::distorterDescription(QStringLiteral("_ECInflateFilter_DisplayName")));

} // namespace

ECInflateFilter::ECInflateFilter(QObject* owner)
    : ECDistortFilter(owner)
{
}

void ECInflateFilter::setAmount(double amount)
{
    // The stored range is wider than the slider's -100..100.
    setValueWithUndo("amount", m_amount, std::clamp(finiteOr(amount, 0.0), -500.0, 500.0));
}

QPointF ECInflateFilter::distortedPoint(const QPointF& point, const QRectF& bounds, int index,
                                        double effectsScaling) const
{
    (void)index;
    const QPointF c = bounds.center();
    const QPointF v = point - c;
    const double d = std::hypot(v.x(), v.y());
    const double rim = std::hypot(bounds.width(), bounds.height()) / 2.0;
    // A point at the centre has no direction, and v / d would divide by zero.
    if (d <= 1e-9 || rim <= 0)
        return point;
    // Full push at the centre's distance zero, none at the corners' distance; pulling in
    // never crosses the centre.
    double push = m_amount * effectsScaling * (1.0 - d / rim);
    // With bounds of 60 by 80 the rim is 50. Amount -50 at distance 10 asks for -40, which is
    // limited to -10, so the point stops at the centre.
    push = std::max(push, -d);
    return point + v / d * push;
}

QVariantList ECInflateFilter::propertyEditDictionaries() const
{
    return sliderDescriptions({ { QStringLiteral("amount"), QStringLiteral("_Effect_Amount"), -100.0, 100.0 } });
}
