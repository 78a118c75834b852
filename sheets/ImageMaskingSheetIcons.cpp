// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ImageMaskingSheetIcons.h"

#include "core/support/ECAppearanceHelper.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Renders a named SVG resource into a square pixmap and colours it, giving a null pixmap for an
// invalid SVG or a side of zero or less. The side is rounded up to device pixels: 15 at a ratio of
// 1.5 gives 23.
QPixmap ImageMaskingSheetIcons::templateIcon(const QString& name, int side, qreal devicePixelRatio,
                                             const QColor& colour)
{
    QSvgRenderer renderer(QStringLiteral(":/images/%1.svg").arg(name));
    if (!renderer.isValid() || side <= 0)
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int pixels = int(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    if (colour.isValid()) {
        // SourceIn keeps the alpha already drawn and replaces its colour, so the fill takes the
        // icon's shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        painter.end();
        image.setDevicePixelRatio(ratio);
        return QPixmap::fromImage(image);
    }
    painter.end();
    QImage tinted = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(image);
    tinted.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(tinted);
}
