// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

#include <cmath>

// Base of the filters that change the outline: the outline is flattened into points no
// farther apart than the detail step, each point is moved by distortedPoint, and the result
// is the new outline (straight segments). Holes and the fill rule are kept.
class ECDistortFilter : public ECBaseFilter {
    Q_OBJECT

public:
    explicit ECDistortFilter(QObject* owner = nullptr);

    QPainterPath filteredOutlinePath(const QPainterPath& outline, const ECFilterRenderContext& context) const override;
    // Extra bounds beyond the distorted outline: none, the outline itself is changed.
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

    // The class description every distorter shares: valid only for kinds that take one.
    static ECFilterClassDescription distorterDescription(const QString& displayNameKey);

protected:
    // A typed number that is not finite falls back instead of poisoning the outline.
    static double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
    // Longest segment before distortion, object units.
    virtual double stepLength(const QRectF& bounds) const;
    // Moves one outline point; bounds are the undistorted outline's, index counts points
    // along the whole outline.
    virtual QPointF distortedPoint(const QPointF& point, const QRectF& bounds, int index,
                                   double effectsScaling) const = 0;
};
