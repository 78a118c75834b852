// SPDX-License-Identifier: GPL-3.0-or-later
// Blurs: a 100-pixel blur over a full 1920 × 1080 artboard image, and a drop shadow of a
// large shape drawn through the filter pipeline.
#include "core/filters/effects/ECBoxBlur.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECObjectRenderer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Measures a box blur on a full image and the drawing of a shape with a wide drop shadow. The blur
// works on a copy of one prepared picture in each iteration, while the shadow goes through the
// object renderer onto a white image that is used again and again.
QImage artboardImage()
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Bars 60 wide stand 45 apart, so neighbours can overlap by 15. The last one starts at 1795
    // and the lowest ends at 1020, so they all fit in the image.
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRectF(40 + i * 45, 100 + (i % 7) * 120, 60, 200), QColor::fromHsv(i * 9, 200, 230));
    return image;
}

void blur1920x1080Radius100(benchmark::State& state)
{
    const QImage source = artboardImage();
    for (auto _ : state) {
        QImage image = source;
        // The copy shares its pixels with the source until it detaches. Detaching here gives each
        // iteration its own unblurred pixels; the cost of that copy is part of the time.
        image.detach();
        ECBoxBlur::blurImage(image, 100.0);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void dropShadowOfArtboardSizedShape(benchmark::State& state)
{
    ECRectObject rect;
    rect.setScale(QSizeF(1600, 800));
    rect.setPosition(QPointF(960, 540));
    auto* shadow = new ECDropShadowFilter();
    shadow->setRadius(100);
    rect.addFilter(shadow);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Covers the previous iteration's drawing, so that shadows do not build up on one another.
        image.fill(Qt::white);
        QPainter painter(&image);
        ECObjectRenderer::drawObject(&painter, &rect, ECObjectRenderer::Options());
    }
}

} // namespace

BENCHMARK(blur1920x1080Radius100)->Unit(benchmark::kMillisecond);
BENCHMARK(dropShadowOfArtboardSizedShape)->Unit(benchmark::kMillisecond);
