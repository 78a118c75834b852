// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasSnapper.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/render/ECCompositor.h"

#include <QVariant>

#include <cmath>

namespace {

// Deeper nesting than any document reader accepts; beyond it the outline is made anew.
constexpr int maximumGroupDepth = 256;

// Whether the compositor's outline (after distorters) is the object's own outline: no
// enabled distorter anywhere in it, and no group the renderer joins where the model lays
// members side by side (a plain group with filters).
bool cachedOutlineIsOwnOutline(const ECBaseObject* object, int depth)
{
    // False is the answer that costs only time: boundsOfObject then asks the object for its own
    // bounds instead of using the cached outline.
    if (depth > maximumGroupDepth)
        return false;
    bool hasFilters = false;
    for (const ECBaseFilter* filter : object->filters()) {
        if (!filter->enabled())
            continue;
        hasFilters = true;
        if (filter->principalCategory() == ECBaseFilter::CategoryDistort)
            return false;
    }
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        if (hasFilters && !group->combinesMembers())
            return false;
        for (const ECBaseObject* sub : group->subObjects()) {
            // Disabled members are passed over, so a distorter inside one does not rule out the
            // cached outline.
            if (sub->enabled() && !cachedOutlineIsOwnOutline(sub, depth + 1))
                return false;
        }
    }
    return true;
}

} // namespace

// Uses the compositor's outline when there is one and it matches the model; in every other case
// the object works out its own bounds.
QRectF ECCanvasSnapper::boundsOfObject(const ECBaseObject* object, const ECCompositor* compositor)
{
    if (compositor) {
        const QPainterPath* outline = compositor->currentOutlineOfObject(object);
        if (outline && cachedOutlineIsOwnOutline(object, 0)) {
            if (auto* group = qobject_cast<const ECGroupObject*>(object); group && group->subObjects().isEmpty())
                return QRectF();
            // The cached outline is in the object's own coordinates, so its transform is applied
            // before the bounds are taken.
            return object->transform().map(*outline).boundingRect();
        }
    }
    return object->transformedBoundingRect();
}

// Gathers the target lines in artboard points. With no artboard or with snapping off, m_enabled
// stays false and snap returns an empty result.
ECCanvasSnapper::ECCanvasSnapper(const ECObjectsContainer* container, const QSet<const ECBaseObject*>& excluded,
                                 const ECCompositor* compositor)
{
    if (!container || !container->snappingEnabled())
        return;
    m_enabled = true;
    if (container->snapToGrid())
        m_grid = gridSpacing(container);
    if (container->snapToRulerGuides()) {
        // A horizontal guide fixes a y value and a vertical one an x value.
        for (const ECObjectsContainerRulerGuide* guide : container->rulerGuides())
            (guide->isHorizontal() ? m_yLines : m_xLines).append(guide->position());
    }
    if (container->snapToObjectsContainerBounds()) {
        const QSizeF size = container->size();
        // Both edges and the centre: a width of 300 adds lines at 0, 150 and 300.
        m_xLines << 0 << size.width() / 2 << size.width();
        m_yLines << 0 << size.height() / 2 << size.height();
    }
    if (container->snapToObjects()) {
        for (const ECBaseObject* object : container->objects()) {
            // The dragged objects belong in the excluded set, or they would snap to the place they
            // started from.
            if (excluded.contains(object) || !object->visible())
                continue;
            const QRectF r = boundsOfObject(object, compositor);
            m_xLines << r.left() << r.center().x() << r.right();
            m_yLines << r.top() << r.center().y() << r.bottom();
        }
    }
}

double ECCanvasSnapper::gridSpacing(const ECObjectsContainer* container)
{
    if (container && container->grid()) {
        bool ok = false;
        const double spacing = container->grid()->property("spacing").toDouble(&ok);
        // A spacing that is missing, not a number, infinite, zero or negative falls through to 10;
        // best divides by this value.
        if (ok && std::isfinite(spacing) && spacing > 0)
            return spacing;
    }
    return 10.0;
}

void ECCanvasSnapper::best(const QList<double>& values, const QList<double>& lines, double grid, double threshold,
                           bool* found, double* delta, double* line)
{
    double bestDistance = threshold;
    *found = false;
    const auto consider = [&](double value, double target) {
        const double d = std::abs(target - value);
        // A distance equal to the threshold still counts for the first match; later ones must be
        // strictly nearer, so ties keep the earlier line, and a line wins over the grid.
        if (d <= bestDistance && (!*found || d < bestDistance)) {
            bestDistance = d;
            *found = true;
            *delta = target - value;
            *line = target;
        }
    };
    for (double value : values) {
        for (double target : lines)
            consider(value, target);
        if (grid > 0)
            consider(value, std::round(value / grid) * grid);
    }
}

ECCanvasSnapper::Result ECCanvasSnapper::snap(const QList<double>& xs, const QList<double>& ys, double threshold) const
{
    Result result;
    if (!m_enabled || !(threshold > 0))
        return result;
    // The axes snap independently; one without a match keeps an offset of 0.
    double dx = 0, dy = 0;
    best(xs, m_xLines, m_grid, threshold, &result.snappedX, &dx, &result.lineX);
    best(ys, m_yLines, m_grid, threshold, &result.snappedY, &dy, &result.lineY);
    result.offset = QPointF(dx, dy);
    return result;
}
