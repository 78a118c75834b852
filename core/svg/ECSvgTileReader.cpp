// SPDX-License-Identifier: GPL-3.0-or-later
// The SVG tile module: loaded on demand by ECSvgTileSource, so that only processes that meet
// a pattern pay for the SVG library.
#include "core/filters/ECSvgTileSource.h"

#include <QPainter>
#include <QSvgRenderer>

extern "C" Q_DECL_EXPORT void ecSvgRenderTile(const QString* path, int maximumSide, QImage* tile)
{
    if (!path || !tile)
        return;
    QSvgRenderer renderer(*path);
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty() || size.width() > maximumSide || size.height() > maximumSide)
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(QPointF(), QSizeF(size)));
    p.end();
    *tile = image;
}
