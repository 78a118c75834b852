// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_SVGNodePainter.h"

#include <QPainter>
#include <QProcess>

namespace {

QBrush brushFor(const ECSVGPaint& paint, double opacity, const QRectF& box)
{
    if (paint.kind == ECSVGPaint::Color) {
        QColor c = paint.color;
        c.setAlphaF(float(c.alphaF() * opacity));
        return c;
    }
    const ECSVGGradient& g = *paint.gradient;
    QGradientStops stops = g.stops;
    for (auto& stop : stops)
        stop.second.setAlphaF(float(stop.second.alphaF() * opacity));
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
        QRadialGradient rg(QPointF(g.cx, g.cy), g.r, QPointF(g.fx, g.fy));
        rg.setStops(stops);
        rg.setSpread(g.spread);
        brush = QBrush(rg);
    }
    brush.setTransform(t);
    return brush;
}

void paintNode(QPainter& p, const ECSVGNode& node)
{
    p.save();
    p.setTransform(node.transform * p.transform());
    if (node.clipPath)
        p.setClipPath(*node.clipPath, Qt::IntersectClip);
    const bool layered = node.kind == ECSVGNode::Group && node.opacity < 1;
    QImage layer;
    QPainter* target = &p;
    QPainter layerPainter;
    if (layered) {
        layer = QImage(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        layerPainter.begin(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.setTransform(p.transform());
        target = &layerPainter;
    } else {
        p.setOpacity(p.opacity() * node.opacity);
    }
    switch (node.kind) {
    case ECSVGNode::Group:
        for (const auto& child : node.children)
            paintNode(*target, *child);
        break;
    case ECSVGNode::Shape:
    case ECSVGNode::Text: {
        const QPainterPath outline = node.outline();
        const QRectF box = outline.boundingRect();
        if (!node.fill.isNone())
            p.fillPath(outline, brushFor(node.fill, node.fillOpacity, box));
        if (!node.stroke.isNone()) {
            QPen pen(brushFor(node.stroke, node.strokeOpacity, box), node.strokeWidth, Qt::SolidLine, node.lineCap, node.lineJoin);
            pen.setMiterLimit(node.miterLimit);
            if (!node.dashArray.isEmpty()) {
                QList<qreal> pattern;
                for (double d : node.dashArray)
                    pattern.append(std::max(d, 1e-3) / node.strokeWidth);
                pen.setDashPattern(pattern);
                pen.setDashOffset(node.dashOffset / node.strokeWidth);
            }
            p.strokePath(outline, pen);
        }
        break;
    }
    case ECSVGNode::Image:
        p.drawImage(node.imageRect, node.image);
        break;
    }
    if (layered) {
        layerPainter.end();
        p.resetTransform();
        p.setOpacity(p.opacity() * node.opacity);
        p.drawImage(0, 0, layer);
    }
    p.restore();
}

} // namespace

QImage paintSVGDocument(const ECSVGDocument& document, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size.width() / document.size.width(), size.height() / document.size.height());
    paintNode(p, *document.root);
    return image;
}

QImage renderWithRsvg(const QString& path, const QSize& size)
{
    QProcess process;
    process.start(QStringLiteral("rsvg-convert"), { QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
        QString::number(size.height()), path });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* px = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* py = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            total += std::abs(qRed(px[col]) - qRed(py[col])) + std::abs(qGreen(px[col]) - qGreen(py[col]))
                + std::abs(qBlue(px[col]) - qBlue(py[col])) + std::abs(qAlpha(px[col]) - qAlpha(py[col]));
    }
    return total / (4.0 * x.width() * x.height());
}
