// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTGeometryHelper.h"

#include <algorithm>
#include <cmath>

// Computes rectangles and sizes purely from its arguments, with no shared state. Fitting is done
// in two steps: proportionallyScaleSize picks the size, then centerRect places it, and the other
// scaling functions end in centerRect as well.
QRectF KTGeometryHelper::centerRect(const QRectF& rect, const QRectF& inRect)
{
    return QRectF(inRect.center().x() - rect.width() / 2.0, inRect.center().y() - rect.height() / 2.0, rect.width(),
                  rect.height());
}

namespace {
// Both dimensions are used as divisors, so zero, negative, infinite and NaN values are all turned
// away.
bool usable(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}
}

QSizeF KTGeometryHelper::proportionallyScaleSize(const QSizeF& size, const QSizeF& toFitInSize)
{
    if (!usable(size) || !std::isfinite(toFitInSize.width()) || !std::isfinite(toFitInSize.height()))
        return QSizeF(0, 0);
    // The smaller ratio wins, so that both sides fit: 200 x 100 into 100 x 100 takes min(0.5, 1)
    // and gives 100 x 50. A negative target is held at scale 0.
    const double scale
        = std::max(0.0, std::min(toFitInSize.width() / size.width(), toFitInSize.height() / size.height()));
    return QSizeF(size.width() * scale, size.height() * scale);
}

QRectF KTGeometryHelper::fittedRectInBounds(const QRectF& bounds, const QSizeF& size)
{
    const QSizeF fitted = proportionallyScaleSize(size, bounds.size());
    return centerRect(QRectF(QPointF(), fitted), bounds);
}

QRectF KTGeometryHelper::scaledRectInBounds(const QRectF& bounds, const QSizeF& size)
{
    // A 50 x 20 size in bounds of 100 x 100 at the origin stays 50 x 20 and lands at (25, 40).
    // Unusable sizes fall through to the fitting path, which gives them zero size.
    if (usable(size) && size.width() <= bounds.width() && size.height() <= bounds.height())
        return centerRect(QRectF(QPointF(), size), bounds);
    return fittedRectInBounds(bounds, size);
}

QRectF KTGeometryHelper::scaleRect(const QRectF& rect, double factor)
{
    const QSizeF size(rect.width() * factor, rect.height() * factor);
    return centerRect(QRectF(QPointF(), size), rect);
}

QRectF KTGeometryHelper::boundsOfPoints(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    // Starting from the first point rather than from zero keeps the origin out of the result. A
    // single point gives a rectangle of zero size at that point.
    double minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QRectF KTGeometryHelper::rectFromPoint(const QPointF& from, const QPointF& toPoint)
{
    // Normalizing allows the points in either order: (10, 10) to (4, 6) gives a 6 x 4 rectangle at
    // (4, 6).
    return QRectF(from, toPoint).normalized();
}
