// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECDistortFilter.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <algorithm>
#include <cmath>

// Turns an outline into a denser polygon outline and moves its points one by one through the
// virtual distortedPoint, so a subclass only supplies the movement of a single point. The subpaths
// share one running index and the bounds of the undistorted outline, which keeps the distortion
// continuous across holes. The class description built here limits the effect to objects that
// support distorters.
ECDistortFilter::ECDistortFilter(QObject* owner)
    : ECBaseFilter(owner)
{
}

double ECDistortFilter::stepLength(const QRectF& bounds) const
{
    // The step follows the larger side but never drops below 0.5: bounds of 400 by 100 give 2,
    // bounds of 40 by 40 give 0.5 instead of 0.2.
    return std::max(0.5, std::max(bounds.width(), bounds.height()) / 200.0);
}

QPainterPath ECDistortFilter::filteredOutlinePath(const QPainterPath& outline,
                                                  const ECFilterRenderContext& context) const
{
    if (outline.isEmpty())
        return outline;
    const QRectF bounds = outline.boundingRect();
    const double step = stepLength(bounds);
    QPainterPath result;
    result.setFillRule(outline.fillRule());
    int index = 0;
    // Points per path stay bounded so huge outlines cannot exhaust memory.
    constexpr int maximumPoints = 200000;
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        if (polygon.size() < 2)
            continue;
        QPolygonF distorted;
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon.at(i);
            const QPointF b = polygon.at(i + 1);
            const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            // A segment of length 300 at step 2 becomes 150 pieces. A zero-length segment still
            // yields one, and past the point limit segments are no longer subdivided, only moved.
            const int pieces = index > maximumPoints ? 1 : std::clamp(int(std::ceil(length / step)), 1, 10000);
            // The end point b is left out because the next segment emits it as its own start.
            for (int k = 0; k < pieces; ++k) {
                const QPointF p = a + (b - a) * (double(k) / pieces);
                distorted << distortedPoint(p, bounds, index++, context.effectsScaling);
            }
        }
        const bool closed = polygon.first() == polygon.last();
        // A closed polygon reuses its first moved point: distorting that corner again under a new
        // index could land elsewhere and leave a gap.
        distorted << (closed ? distorted.first()
                             : distortedPoint(polygon.last(), bounds, index++, context.effectsScaling));
        result.addPolygon(distorted);
        if (closed)
            result.closeSubpath();
    }
    return result;
}

QRectF ECDistortFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    (void)context;
    return outlineBounds;
}

ECFilterClassDescription ECDistortFilter::distorterDescription(const QString& displayNameKey)
{
    ECFilterClassDescription d;
    d.displayNameKey = displayNameKey;
    d.principalCategory = ECBaseFilter::CategoryDistort;
    d.groupNameKey = QStringLiteral("_FilterGroup_Distort");
    d.isValidForObject = [](const ECBaseObject* object, QString* reason) {
        if (ECBaseObject::supportsDistorter(object))
            return true;
        if (reason)
            *reason = localized(QStringLiteral("_Effect_NoDistorter"));
        return false;
    };
    return d;
}
