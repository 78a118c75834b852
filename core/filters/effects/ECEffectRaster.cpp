// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECEffectRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Carries an effect from object coordinates to pixels and back. A caller takes the resolution,
// lays out an Area, renders the body's alpha into it, changes that alpha in place, tints it and
// draws it over the same rectangle. Images that work together must come from one Area so that
// their pixels line up. A failed allocation travels on as a null image, which drawArea ignores.
double ECEffectRaster::resolution(const QPainter* painter, const ECFilterRenderContext& context)
{
    if (context.isVectorContext || !painter)
        return std::max(0.01, context.imageScale);
    const QTransform device = painter->deviceTransform();
    // The square root of the determinant averages uneven scaling: 2 across and 8 down give 4.
    // Rotation does not affect it.
    const double scale = std::sqrt(std::abs(device.determinant()));
    return std::isfinite(scale) && scale > 0 ? scale : std::max(0.01, context.imageScale);
}

ECEffectRaster::Area ECEffectRaster::areaFor(const QRectF& local, double scale)
{
    Area area;
    if (!local.isValid() || local.isEmpty() || !(scale > 0) || !std::isfinite(scale))
        return area;
    const double pixels = local.width() * scale * local.height() * scale;
    // Both sides shrink by the same factor: 8192 by 8192 units at scale 1 hold four times the
    // limit, so the scale becomes 0.5 and the image 4096 by 4096.
    if (pixels > double(maximumPixels))
        scale *= std::sqrt(double(maximumPixels) / pixels);
    area.scale = scale;
    area.size = QSize(std::max(1, int(std::ceil(local.width() * scale))),
                      std::max(1, int(std::ceil(local.height() * scale))));
    // The rectangle grows to match the rounded-up size, otherwise drawing back would squeeze the
    // image. A width of 10.3 at scale 2 needs 21 pixels, which cover 10.5 units.
    area.local = QRectF(local.topLeft(), QSizeF(area.size.width() / scale, area.size.height() / scale));
    return area;
}

QImage ECEffectRaster::renderAlpha(const Area& area, const std::function<void(QPainter*)>& draw, const QPointF& offset)
{
    QImage image(area.size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(area.scale, area.scale);
        // Applied before the scale, so the offset counts in object units: with the area starting
        // at 100, offset 5 and scale 2, x = 100 lands on pixel 10.
        p.translate(-area.local.topLeft() + offset);
        draw(&p);
    }
    return image.convertToFormat(QImage::Format_Alpha8);
}

QImage ECEffectRaster::colorized(const QImage& alpha8, const QColor& color)
{
    QImage out(alpha8.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    const int a = color.alpha();
    const int r = color.red(), g = color.green(), b = color.blue();
    for (int y = 0; y < alpha8.height(); ++y) {
        const uchar* src = alpha8.constScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha8.width(); ++x) {
            const int alpha = (src[x] * a + 127) / 255;
            // The format is premultiplied, so each channel is scaled by the final alpha; adding
            // 127 rounds to nearest. Coverage 128 with colour alpha 128 gives 64, and a red of 200
            // is stored as 50.
            dst[x] = qRgba((r * alpha + 127) / 255, (g * alpha + 127) / 255, (b * alpha + 127) / 255, alpha);
        }
    }
    return out;
}

void ECEffectRaster::invert(QImage& alpha8)
{
    for (int y = 0; y < alpha8.height(); ++y) {
        uchar* line = alpha8.scanLine(y);
        for (int x = 0; x < alpha8.width(); ++x)
            line[x] = uchar(255 - line[x]);
    }
}

void ECEffectRaster::multiply(QImage& alpha8, const QImage& by)
{
    const int h = std::min(alpha8.height(), by.height());
    const int w = std::min(alpha8.width(), by.width());
    for (int y = 0; y < h; ++y) {
        uchar* line = alpha8.scanLine(y);
        const uchar* other = by.constScanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = uchar((line[x] * other[x] + 127) / 255);
    }
}

void ECEffectRaster::drawArea(QPainter* painter, const Area& area, const QImage& image)
{
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area.local, image);
    painter->restore();
}
