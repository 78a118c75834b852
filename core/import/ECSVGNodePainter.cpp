// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGNodePainter.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace {

// Paints parsed SVG nodes into pixels with QPainter. paintDocument scales a whole drawing to the
// wanted size and hands its root to paintNode, which recurses through groups and asks brushFor for
// the paint of shapes and texts. brushFor renders a pattern through paintPatternTile, while a
// masked node is drawn on a layer that the coverage from paintMask then thins; both come back to
// paintNode for their content. The depth passed along these calls is what ends deep nesting. Blend
// modes from BlendHue up have no QPainter counterpart and are drawn as plain source-over.
QPainter::CompositionMode qtMode(int blendMode)
{
    return blendMode >= ECSVGNode::BlendHue ? QPainter::CompositionMode_SourceOver
                                            : QPainter::CompositionMode(blendMode);
}

// Patterns that paint with patterns nest; the parser refuses cycles, this bounds the rest.
constexpr int maximumDepth = 16;

} // namespace

// A null image stands for nothing to paint, and brushFor turns it into no brush. The negated
// comparisons also refuse a NaN side, which would spoil the scale below.
QImage ECSVGNodePainter::paintPatternTile(const ECSVGPattern& pattern, const QSize& pixelSize, int depth)
{
    if (pixelSize.isEmpty() || qint64(pixelSize.width()) * pixelSize.height() > maximumPixels || !pattern.content
        || depth > maximumDepth || !(pattern.tile.width() > 0) || !(pattern.tile.height() > 0))
        return {};
    QImage tile(pixelSize, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter applies the later call first: a point moves relative to the tile's corner, then
    // is scaled. With a tile at x 10, 20 wide, on 40 pixels, x 15 becomes 5 and then pixel 10.
    p.scale(pixelSize.width() / pattern.tile.width(), pixelSize.height() / pattern.tile.height());
    p.translate(-pattern.tile.x(), -pattern.tile.y());
    paintNode(p, *pattern.content, depth + 1);
    return tile;
}

QBrush ECSVGNodePainter::brushFor(const ECSVGPaint& paint, double opacity, const QRectF& box,
                                  const QTransform& deviceTransform, int depth)
{
    if (paint.kind == ECSVGPaint::Color) {
        QColor c = paint.color;
        c.setAlphaF(float(c.alphaF() * opacity));
        return c;
    }
    if (paint.kind == ECSVGPaint::Pattern && paint.pattern) {
        const ECSVGPattern& pattern = *paint.pattern;
        // Draw the tile at the resolution it reaches the device with.
        const QTransform toDevice = pattern.transform * deviceTransform;
        // Lengths of the mapped unit vectors, so that a rotation does not change the resolution: a
        // tile 10 wide under a scale of 2 gets 20 pixels at whatever angle.
        const double sx = std::hypot(toDevice.m11(), toDevice.m12()), sy = std::hypot(toDevice.m21(), toDevice.m22());
        const QSize pixels(std::max(1, int(std::ceil(pattern.tile.width() * sx))),
                           std::max(1, int(std::ceil(pattern.tile.height() * sy))));
        QImage tile = paintPatternTile(pattern, pixels, depth);
        if (tile.isNull())
            return Qt::NoBrush;
        if (opacity < 1) {
            QPainter fade(&tile);
            fade.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            fade.fillRect(tile.rect(), QColor(0, 0, 0, int(std::lround(opacity * 255))));
        }
        QBrush brush(tile);
        // Undoes the resolution chosen above, then moves to the tile's corner and into the shape's
        // coordinates. Dividing by the rounded pixel count keeps the repeat exact: 10.2 units on
        // 11 pixels still repeat after 10.2 units.
        brush.setTransform(
            QTransform::fromScale(pattern.tile.width() / pixels.width(), pattern.tile.height() / pixels.height())
            * QTransform::fromTranslate(pattern.tile.x(), pattern.tile.y()) * pattern.transform);
        return brush;
    }
    if (paint.kind != ECSVGPaint::Gradient || !paint.gradient)
        return Qt::NoBrush;
    const ECSVGGradient& g = *paint.gradient;
    QGradientStops stops = g.stops;
    for (auto& stop : stops)
        stop.second.setAlphaF(float(stop.second.alphaF() * opacity));
    // The gradient's own transform works on box fractions, so the box mapping comes after it: with
    // a box at x 10, 200 wide, 0.5 lands on 110.
    QTransform t = g.transform;
    if (g.objectBoundingBox)
        t = t * QTransform(box.width(), 0, 0, box.height(), box.x(), box.y());
    QBrush brush;
    if (g.type == ECSVGGradient::Linear) {
        QLinearGradient lg(g.x1, g.y1, g.x2, g.y2);
        lg.setStops(stops);
        lg.setSpread(g.spread);
        brush = QBrush(lg);
    } else {
        QRadialGradient rg(QPointF(g.cx, g.cy), g.r, QPointF(g.fx, g.fy), g.fr);
        rg.setStops(stops);
        rg.setSpread(g.spread);
        brush = QBrush(rg);
    }
    brush.setTransform(t);
    return brush;
}

void ECSVGNodePainter::paintNode(QPainter& p, const ECSVGNode& node, int depth, bool ownEffects)
{
    if (depth > 512)
        return;
    p.save();
    p.setTransform(node.transform * p.transform());
    if (node.clipPath)
        p.setClipPath(*node.clipPath, Qt::IntersectClip);
    const bool masked = ownEffects && node.mask;
    // A group goes through a layer, since fading or blending its members one by one would let them
    // show through each other where they overlap. A node of another kind without a mask takes
    // opacity and mode straight on the painter.
    const bool layered = masked
        || (ownEffects && node.kind == ECSVGNode::Group && (node.opacity < 1 || node.blendMode != 0 || node.isolate));
    QImage layer;
    QPainter* target = &p;
    QPainter layerPainter;
    if (layered) {
        // As large as the device and under the same transform, so that layer pixels and device
        // pixels coincide and the layer can be drawn back at 0, 0.
        layer = QImage(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        layerPainter.begin(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setTransform(p.transform());
        target = &layerPainter;
    } else if (ownEffects) {
        p.setOpacity(p.opacity() * node.opacity);
        p.setCompositionMode(qtMode(node.blendMode));
    }
    QPainter& q = *target;
    switch (node.kind) {
    case ECSVGNode::Group:
        for (const auto& child : node.children)
            paintNode(q, *child, depth + 1);
        break;
    case ECSVGNode::Shape:
    case ECSVGNode::Text: {
        const QPainterPath outline = node.outline();
        const QRectF box = outline.boundingRect();
        if (!node.fill.isNone())
            q.fillPath(outline, brushFor(node.fill, node.fillOpacity, box, q.deviceTransform(), depth));
        if (!node.stroke.isNone()) {
            QPen pen(brushFor(node.stroke, node.strokeOpacity, box, q.deviceTransform(), depth), node.strokeWidth,
                     Qt::SolidLine, node.lineCap, node.lineJoin);
            pen.setMiterLimit(node.miterLimit);
            if (!node.dashArray.isEmpty()) {
                // QPen counts dashes in pen widths: a dash of 6 under a width of 2 becomes 3. The
                // parser drops a stroke whose width is not above zero, so the division holds.
                QList<qreal> pattern;
                for (double d : node.dashArray)
                    pattern.append(std::max(d, 1e-3) / node.strokeWidth);
                pen.setDashPattern(pattern);
                pen.setDashOffset(node.dashOffset / node.strokeWidth);
            }
            q.strokePath(outline, pen);
        }
        break;
    }
    case ECSVGNode::Image:
        // Enlarged bitmaps are smoothed, as browsers draw them, unless they ask for their pixels.
        q.setRenderHint(QPainter::SmoothPixmapTransform, !node.pixelated);
        q.drawImage(node.imageRect, node.image);
        break;
    }
    if (layered) {
        layerPainter.end();
        if (masked) {
            // Must come before the transform is reset below, since the node's transform places the
            // mask's content.
            const QImage mask = paintMask(*node.mask, p.transform(), layer.size(), depth);
            for (int y = 0; y < layer.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
                const uchar* m = mask.constScanLine(y);
                for (int x = 0; x < layer.width(); ++x) {
                    const QRgb c = row[x];
                    // The layer is premultiplied, so the colours shrink along with the alpha:
                    // coverage 128 turns alpha 200 into 100.
                    row[x] = qRgba(qRed(c) * m[x] / 255, qGreen(c) * m[x] / 255, qBlue(c) * m[x] / 255,
                                   qAlpha(c) * m[x] / 255);
                }
            }
        }
        // The clip set earlier stays in force and cuts the layer, whose own painter did not have
        // it.
        p.resetTransform();
        p.setOpacity(p.opacity() * node.opacity);
        p.setCompositionMode(qtMode(node.blendMode));
        p.drawImage(0, 0, layer);
    }
    p.restore();
}

QImage ECSVGNodePainter::paintMask(const ECSVGMask& mask, const QTransform& nodeToPixels, const QSize& size, int depth)
{
    // Starts as zero coverage, so a mask without content, too large or too deep hides the node.
    QImage gray(size, QImage::Format_Grayscale8);
    gray.fill(0);
    if (!mask.content || size.isEmpty() || qint64(size.width()) * size.height() > 4 * maximumPixels
        || depth > maximumDepth)
        return gray;
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(nodeToPixels);
        p.setClipRect(mask.region);
        paintNode(p, *mask.content, depth + 1);
    }
    // Channel values in linear light, for masks that interpolate there.
    std::array<double, 256> linear {};
    for (int v = 0; v < 256; ++v) {
        const double f = v / 255.0;
        linear[v] = mask.linearRGB ? (f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4)) * 255 : v;
    }
    for (int y = 0; y < size.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        uchar* out = gray.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            QRgb c = row[x];
            if (!mask.luminance) {
                out[x] = uchar(qAlpha(c));
                continue;
            }
            // Premultiplied channels already carry the alpha; linear light needs them whole.
            if (mask.linearRGB) {
                // Luminance is taken of the full colours and weighted by alpha afterwards: white
                // at alpha 128 gives 128.
                const int a = qAlpha(c);
                const QRgb straight = qUnpremultiply(c);
                const double l = 0.2125 * linear[qRed(straight)] + 0.7154 * linear[qGreen(straight)]
                    + 0.0721 * linear[qBlue(straight)];
                out[x] = uchar(std::clamp(int(std::lround(l * a / 255)), 0, 255));
                continue;
            }
            out[x] = uchar(
                std::clamp(int(std::lround(0.2125 * qRed(c) + 0.7154 * qGreen(c) + 0.0721 * qBlue(c))), 0, 255));
        }
    }
    return gray;
}

QImage ECSVGNodePainter::paintDocument(const ECSVGDocument& document, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!document.root || size.isEmpty())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / document.size.width(), size.height() / document.size.height());
    paintNode(p, *document.root);
    return image;
}
