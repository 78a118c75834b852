// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

// The contrast of two colours as accessibility guidelines measure it (1 to 21).
inline double contrastRatio(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast against the background within a rectangle of a grabbed widget, in
// the widget's own coordinates (the image may be at a higher pixel ratio): where its text is.
inline double strongestContrast(const QImage& image, const QRectF& area, const QColor& background)
{
    const qreal ratio = image.devicePixelRatio();
    double best = 1.0;
    for (int y = int(area.top() * ratio); y < int(area.bottom() * ratio); ++y)
        for (int x = int(area.left() * ratio); x < int(area.right() * ratio); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}
