// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECObjectIconPainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

// Fits an outline into an icon and paints it there with a gradient and a darker edge. iconFromPath
// starts from a transparent image, takes its mapping from fitTransform and draws the mapped path.
// An identity transform means that nothing could be fitted, so the image is returned still
// transparent.
QTransform ECObjectIconPainter::fitTransform(const QRectF& rect, const QSize& size)
{
    const QSize pixels = size.expandedTo(QSize(1, 1));
    const double inset = std::max(1.0, std::min(pixels.width(), pixels.height()) * 0.06);
    // A flat outline (a straight line) still gets a visible thickness.
    const double w = std::max(rect.width(), rect.height() / 4);
    const double h = std::max(rect.height(), rect.width() / 4);
    if (!(w > 0 && h > 0))
        return {};
    const double factor = std::min((pixels.width() - 2 * inset) / w, (pixels.height() - 2 * inset) / h);
    // An icon of 1 or 2 pixels leaves no room inside the inset, so the factor is not positive.
    if (!(factor > 0))
        return {};
    // Points go through these steps in reverse: centre to the origin, scale, then out to the
    // icon's centre.
    QTransform t;
    t.translate(pixels.width() / 2.0, pixels.height() / 2.0);
    t.scale(factor, factor);
    t.translate(-rect.center().x(), -rect.center().y());
    return t;
}

QImage ECObjectIconPainter::iconFromPath(const QPainterPath& source, const QSize& size)
{
    const QSize pixels = size.expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (source.isEmpty())
        return image;
    const QTransform t = fitTransform(source.boundingRect(), pixels);
    if (t.isIdentity())
        return image;
    const QPainterPath path = t.map(source);
    const QRectF box = path.boundingRect();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor(122, 178, 255));
    fill.setColorAt(1, QColor(38, 98, 214));
    painter.fillPath(path, fill);
    painter.setPen(QPen(QColor(20, 52, 120), std::max(1.0, std::min(pixels.width(), pixels.height()) / 48.0)));
    painter.drawPath(path);
    return image;
}
