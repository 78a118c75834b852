// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTGradientsHelper.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

// Fills the painter's clip, or its whole device when there is no clip, with a linear gradient
// between two points. The two-colour form passes its colours on to the list form with stops at 0
// and 1. The gradient goes straight to fillRect, so the painter's own brush is left alone.
void KTGradientsHelper::drawGradientFromPoint(QPainter* painter, const QPointF& from, const QPointF& toPoint,
                                              const QColor& startColor, const QColor& endColor)
{
    drawGradientFromPoint(painter, from, toPoint, QList<QColor> { startColor, endColor }, QList<double> { 0.0, 1.0 });
}

void KTGradientsHelper::drawGradientFromPoint(QPainter* painter, const QPointF& from, const QPointF& toPoint,
                                              const QList<QColor>& colors, const QList<double>& locations)
{
    if (!painter || !painter->isActive() || colors.isEmpty())
        return;
    QLinearGradient gradient(from, toPoint);
    gradient.setSpread(QGradient::PadSpread);
    const bool useLocations = locations.size() == colors.size();
    for (int i = 0; i < colors.size(); ++i) {
        // Three colours without matching locations land at 0, 0.5 and 1. A single colour is
        // handled apart, since the even spacing would divide zero by zero.
        double position = useLocations ? locations.at(i) : (colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
        gradient.setColorAt(qBound(0.0, position, 1.0), colors.at(i));
    }
    QRectF area;
    if (painter->hasClipping()) {
        area = painter->clipBoundingRect();
    } else if (QPaintDevice* device = painter->device()) {
        const QRectF deviceRect(0, 0, device->width(), device->height());
        // The clip bounds are in logical units, so the device rectangle is mapped back through the
        // inverse transform to match. Under a rotation this gives the bounding rectangle, which
        // still covers the device.
        area = painter->deviceTransform().inverted().mapRect(deviceRect);
    }
    if (!area.isEmpty())
        painter->fillRect(area, gradient);
}
