// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECFilterRenderContext.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

// Shared raster work of the light-and-shadow effects: an area of object coordinates is
// rendered at the output's resolution into an image, worked on, and drawn back.
class ECEffectRaster {
public:
    // Largest effect image in pixels; bigger areas render at a lower density (blurred
    // content loses nothing visible) so memory stays bounded.
    static constexpr qint64 maximumPixels = 4096LL * 4096LL;

    struct Area {
        QRectF local; // object coordinates covered
        double scale = 1; // pixels per object unit
        QSize size; // image size
        bool isValid() const { return !size.isEmpty(); }
    };

    // Pixels per object unit for the painter (its device mapping) or, in vector output,
    // the context's image scale.
    static double resolution(const QPainter* painter, const ECFilterRenderContext& context);
    static Area areaFor(const QRectF& local, double scale);
    // The alpha of what draw paints (object coordinates, shifted by offset) over the area.
    static QImage renderAlpha(const Area& area, const std::function<void(QPainter*)>& draw,
                              const QPointF& offset = QPointF());
    // An image of the colour whose alpha is alpha8 times the colour's alpha.
    static QImage colorized(const QImage& alpha8, const QColor& color);
    // 255 − alpha.
    static void invert(QImage& alpha8);
    // a ← a · b / 255 (same sizes).
    static void multiply(QImage& alpha8, const QImage& by);
    static void drawArea(QPainter* painter, const Area& area, const QImage& image);
};
