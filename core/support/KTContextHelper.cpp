// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTContextHelper.h"

#include "core/support/ECLogging.h"

#include <cmath>

// Creates an offscreen image with a painter already active on it and hands both over as one owned
// object; the release function then ends the painting and moves the image out. Pixel dimensions
// are the logical size times the scale, rounded up, so a width of 10.2 at scale 2 gives 21 pixels.
std::unique_ptr<KTContextHelper::Context> KTContextHelper::beginCGContextWithSize(const QSizeF& size, double scale, bool flipped)
{
    if (!std::isfinite(scale) || scale <= 0.0)
        scale = 1.0;
    const double w = std::ceil(size.width() * scale);
    const double h = std::ceil(size.height() * scale);
    // The negated comparisons also refuse NaN, and the limits are checked before the conversion to
    // int.
    if (!(w >= 1.0) || !(h >= 1.0) || w > 32768.0 || h > 32768.0 || w * h > 400.0e6) {
        qCWarning(ecRender, "Refusing a drawing context of %g x %g pixels", w, h);
        return nullptr;
    }
    auto context = std::make_unique<Context>();
    context->image = QImage(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (context->image.isNull()) {
        qCWarning(ecRender, "Out of memory for a drawing context of %g x %g pixels", w, h);
        return nullptr;
    }
    context->image.fill(Qt::transparent);
    context->image.setDevicePixelRatio(scale);
    context->painter.begin(&context->image);
    context->painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The translation comes first, so that y = 0 lands on the bottom edge and y = height on the
    // top one.
    if (!flipped) {
        context->painter.translate(0, size.height());
        context->painter.scale(1, -1);
    }
    return context;
}

QImage KTContextHelper::releaseCGContextAndCreateImage(std::unique_ptr<Context> context)
{
    if (!context)
        return {};
    // The painter has to let go of the image before the image is moved out from under it.
    if (context->painter.isActive())
        context->painter.end();
    return std::move(context->image);
}
