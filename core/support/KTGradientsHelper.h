// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;

// Axial gradients over the painter's clip (or its whole device when unclipped), padded
// beyond both end points.
class KTGradientsHelper {
public:
    static void drawGradientFromPoint(QPainter* painter, const QPointF& from, const QPointF& toPoint,
                                      const QColor& startColor, const QColor& endColor);
    // Locations in 0..1, one per colour; missing or mismatched locations space the colours
    // evenly.
    static void drawGradientFromPoint(QPainter* painter, const QPointF& from, const QPointF& toPoint,
                                      const QList<QColor>& colors, const QList<double>& locations);
};
