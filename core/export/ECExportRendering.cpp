// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportRendering.h"

#include "core/export/writers/ECStripRenderer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"

#include <QPainter>

#include <cmath>

// Draws an artboard through an ECCompositor, either in one pass into a painter the caller has
// scaled, or as an image built from strips. For strips, a callback maps artboard points to output
// pixels and limits the drawing to the region asked for. The painting and image methods build a
// compositor, draw and tear it down again; the callback merely borrows one.
void ECExportRendering::paintObjectsContainer(ECObjectsContainer* container, QPainter* painter,
                                              const QColor& background, bool vector, double imageScale)
{
    if (!container || !painter)
        return;
    ECCompositor compositor(container, nullptr, 2);
    compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, background, painter, vector,
                                                             imageScale);
    compositor.teardown();
}

// Rounds to a whole factor from 1 to 8: 0.2 gives 1, 2.6 gives 3 and 20 gives 8. Infinity and NaN
// give 1, as they cannot be rounded to an integer.
int ECExportRendering::supersamplingForFactor(double factor)
{
    if (!std::isfinite(factor))
        return 1;
    return std::clamp(int(std::lround(factor)), 1, 8);
}

QImage ECExportRendering::renderImage(ECObjectsContainer* container, const QSize& size, const QColor& background,
                                      int supersampling, QString* errorMessage, const std::atomic_bool* cancelled)
{
    if (!container || container->size().isEmpty()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The artboard is empty.");
        return {};
    }
    ECCompositor compositor(container, nullptr, 2);
    ECStripRenderer::Options options;
    options.supersampling = supersampling;
    options.cancelled = cancelled;
    // The callback holds a bare pointer to the local compositor, so teardown has to wait until the
    // image is done.
    const QImage image = ECStripRenderer::renderImage(size, paintCallback(&compositor, size, background, supersampling),
                                                      options, errorMessage);
    compositor.teardown();
    return image;
}

ECStripRenderer::PaintCallback ECExportRendering::paintCallback(ECCompositor* compositor, const QSize& size,
                                                                const QColor& background, int supersampling,
                                                                const QList<ECBaseObject*>& only)
{
    ECObjectsContainer* container = compositor->objectsContainer();
    // Without a container a size of one by one keeps the divisions below defined.
    const QSizeF points = container ? container->size() : QSizeF(1, 1);
    const double scaleX = size.width() / points.width();
    const double scaleY = size.height() / points.height();
    // The larger axis decides, so neither gets too few pixels: 100 by 50 points on 200 by 100
    // pixels, supersampled twice, gives 4.
    const double density = std::max(scaleX, scaleY) * supersampling;
    const QRectF whole(QPointF(), points);
    // Everything is captured by value, but the compositor is a pointer and has to outlive the
    // callback.
    return [=](QPainter* painter, const QRectF& region) {
        painter->scale(scaleX, scaleY);
        // Only objects near the region are drawn; the margin keeps the area's own edges
        // (clip, background) outside the region, so every strip looks as the whole would.
        QRectF area = whole;
        // An empty region stands for the whole artboard.
        if (!region.isEmpty()) {
            // Edges on a 1/1024 grid keep the artboard's own edges exact after the
            // intersection (a hair short would fade the last row of the background).
            const auto down = [](double v) { return std::floor(v * 1024) / 1024; };
            const auto up = [](double v) { return std::ceil(v * 1024) / 1024; };
            // The region is in output pixels and the area in points. At scale 2, a strip starting
            // at row 256 gives (256 - 4) / 2 = 126 points.
            const QRectF near(QPointF(down((region.left() - 4) / scaleX), down((region.top() - 4) / scaleY)),
                              QPointF(up((region.right() + 4) / scaleX), up((region.bottom() + 4) / scaleY)));
            area = near.intersected(whole);
            if (area.isEmpty())
                return;
        }
        compositor->drawObjectRepresentationsOnlyIncludingObjects(only, area, false, background, painter, false,
                                                                  density);
    };
}
