// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesPanelImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws the panel's small images with QPainter on first request and hands out cached copies
// afterwards. The drawing helpers work on a transparent 16 by 16 point canvas backed by 32 by 32
// pixels at a device pixel ratio of 2, so their coordinates are in points. The warning sign
// carries a text mark that separates it from the black masks, which are meant to be tinted.
QImage blankImage(const QSize& pointSize)
{
    QImage image(pointSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2.0);
    return image;
}

QImage drawWarningSign()
{
    QImage image = blankImage(QSize(16, 16));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(8, 1.5);
    triangle.lineTo(15, 14.5);
    triangle.lineTo(1, 14.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(170, 120, 0), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 196, 0));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(7.1, 5.5, 1.8, 5.2), 0.9, 0.9);
    p.drawEllipse(QRectF(7.0, 11.4, 2.0, 2.0));
    p.end();
    // Any non-empty text makes isTemplateImage() answer false, so the sign keeps its yellow. The
    // painter has ended by now, as setText() modifies the image.
    image.setText(StylesPanelImages::ColoredImageTextKey, QStringLiteral("1"));
    return image;
}

QImage drawDeleteButton()
{
    QImage image = blankImage(QSize(16, 16));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    return image;
}

QImage drawEnableButton(bool enabled)
{
    QImage image = blankImage(QSize(16, 16));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(enabled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    if (enabled) {
        // The tick is cut out of the filled disc.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // In Clear mode the pen's colour has no effect; its width and shape decide which pixels
        // turn transparent.
        p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(5, 8.2);
        tick.lineTo(7.2, 10.4);
        tick.lineTo(11, 5.8);
        // The disc's black brush is still set here. Left on, it would fill the open tick path and
        // clear a whole triangle.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return image;
}

} // namespace

QImage StylesPanelImages::imageNamed(const QString& name)
{
    static QHash<QString, QImage> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return found.value();
    QImage image;
    if (name == QLatin1String("InspectorWarningSign"))
        image = drawWarningSign();
    else if (name == QLatin1String("InspectorDeleteButton"))
        image = drawDeleteButton();
    else if (name == QLatin1String("InspectorEnabledButton"))
        image = drawEnableButton(true);
    else if (name == QLatin1String("InspectorDisabledButton"))
        image = drawEnableButton(false);
    else
        return QImage();
    // An unknown name has returned above, so no null image is stored. QImage shares its pixels
    // until written to, so a caller that edits its copy leaves the cached one intact.
    cache.insert(name, image);
    return image;
}
