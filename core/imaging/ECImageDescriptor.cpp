// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageDescriptor.h"

#include <algorithm>
#include <array>
#include <cmath>

// Takes a deep copy of an image and derives alpha masks from grey levels. The member mask method
// hands its image to the static one, which maps each pixel through a table.
ECImageDescriptor::ECImageDescriptor(const QImage& image)
    : m_image(image.copy())
{
}

QImage ECImageDescriptor::createCGImageRef() const { return m_image.copy(); }

QImage ECImageDescriptor::createMaskImageWithMaximumOpacity(double maximumOpacity, bool invert) const
{
    return maskImageFromGrey(m_image, maximumOpacity, invert);
}

QImage ECImageDescriptor::maskImageFromGrey(const QImage& source, double maximumOpacity, bool invert)
{
    if (source.isNull())
        return {};
    const QImage grey
        = source.format() == QImage::Format_Grayscale8 ? source : source.convertToFormat(QImage::Format_Grayscale8);
    // A non-finite opacity counts as fully opaque.
    const double opacity = std::isfinite(maximumOpacity) ? std::clamp(maximumOpacity, 0.0, 1.0) : 1.0;
    // The 256 results are computed once, then looked up per pixel. At opacity 0.5, level 200 gives
    // 100, or 28 when inverted (55 × 0.5, rounded).
    std::array<uchar, 256> table {};
    for (int v = 0; v < 256; ++v)
        table[v] = uchar(std::lround((invert ? 255 - v : v) * opacity));
    QImage result(grey.size(), QImage::Format_Alpha8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = table[in[x]];
    }
    return result;
}
