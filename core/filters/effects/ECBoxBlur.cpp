// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One horizontal box pass over every row: channels interleaved, half = (width-1)/2.
// Edges are treated as transparent, so content spreads out instead of smearing.
void horizontalPass(uchar* bits, qsizetype stride, int w, int h, int channels, int half, std::vector<uchar>& scratch)
{
    const int window = 2 * half + 1;
    const quint32 scale = (1u << 24) / quint32(window);
    scratch.resize(size_t(w) * channels);
    for (int y = 0; y < h; ++y) {
        uchar* row = bits + y * stride;
        std::copy(row, row + size_t(w) * channels, scratch.begin());
        if (channels == 4) {
            // All four channels in one sweep: sequential memory access.
            quint32 sum[4] = { 0, 0, 0, 0 };
            const uchar* src = scratch.data();
            for (int x = 0; x < std::min(half, w); ++x)
                for (int c = 0; c < 4; ++c)
                    sum[c] += src[size_t(x) * 4 + c];
            for (int x = 0; x < w; ++x) {
                const int in = x + half;
                const int out = x - half - 1;
                for (int c = 0; c < 4; ++c) {
                    if (in < w)
                        sum[c] += src[size_t(in) * 4 + c];
                    if (out >= 0)
                        sum[c] -= src[size_t(out) * 4 + c];
                    row[size_t(x) * 4 + c] = uchar((sum[c] * scale + (1u << 23)) >> 24);
                }
            }
            continue;
        }
        for (int c = 0; c < channels; ++c) {
            quint32 sum = 0;
            for (int x = 0; x < std::min(half, w); ++x)
                sum += scratch[size_t(x) * channels + c];
            for (int x = 0; x < w; ++x) {
                const int in = x + half;
                const int out = x - half - 1;
                if (in < w)
                    sum += scratch[size_t(in) * channels + c];
                if (out >= 0)
                    sum -= scratch[size_t(out) * channels + c];
                row[size_t(x) * channels + c] = uchar((sum * scale + (1u << 23)) >> 24);
            }
        }
    }
}

// One vertical box pass, row by row with a running sum per byte of a row (cache friendly).
void verticalPass(uchar* bits, qsizetype stride, int w, int h, int channels, int half, std::vector<uchar>& scratch,
                  std::vector<quint32>& sums)
{
    const int window = 2 * half + 1;
    const quint32 scale = (1u << 24) / quint32(window);
    const size_t rowBytes = size_t(w) * channels;
    // The source rows still needed: a ring of window rows would do, but a full copy keeps
    // the code simple and the memory at one image.
    scratch.resize(rowBytes * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy(bits + y * stride, bits + y * stride + rowBytes, scratch.begin() + qsizetype(rowBytes) * y);
    sums.assign(rowBytes, 0);
    for (int y = 0; y < std::min(half, h); ++y) {
        const uchar* src = scratch.data() + rowBytes * y;
        for (size_t i = 0; i < rowBytes; ++i)
            sums[i] += src[i];
    }
    for (int y = 0; y < h; ++y) {
        const int in = y + half;
        const int out = y - half - 1;
        if (in < h) {
            const uchar* src = scratch.data() + rowBytes * in;
            for (size_t i = 0; i < rowBytes; ++i)
                sums[i] += src[i];
        }
        if (out >= 0) {
            const uchar* src = scratch.data() + rowBytes * out;
            for (size_t i = 0; i < rowBytes; ++i)
                sums[i] -= src[i];
        }
        uchar* row = bits + y * stride;
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = uchar((sums[i] * scale + (1u << 23)) >> 24);
    }
}

} // namespace

void ECBoxBlur::boxWidthsForSigma(double sigma, int widths[3])
{
    // Ideal width for n boxes, then a mix of the odd widths below and above it so the
    // variance matches.
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(1, lower);
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0);
    const int lowerCount = int(std::round(m));
    for (int i = 0; i < n; ++i)
        widths[i] = i < lowerCount ? lower : upper;
}

int ECBoxBlur::spreadForRadius(double radius)
{
    if (!(radius > 0))
        return 0;
    int widths[3];
    boxWidthsForSigma(radius / 2.0, widths);
    return (widths[0] - 1) / 2 + (widths[1] - 1) / 2 + (widths[2] - 1) / 2;
}

void ECBoxBlur::blurImage(QImage& image, double radius)
{
    if (image.isNull() || !(radius > 0.25) || !std::isfinite(radius))
        return;
    int channels = 4;
    if (image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8)
        channels = 1;
    else if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    int widths[3];
    boxWidthsForSigma(radius / 2.0, widths);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<uchar> scratch;
    std::vector<quint32> sums;
    for (int width : widths) {
        if (width > 1)
            horizontalPass(bits, stride, w, h, channels, (width - 1) / 2, scratch);
    }
    for (int width : widths) {
        if (width > 1)
            verticalPass(bits, stride, w, h, channels, (width - 1) / 2, scratch, sums);
    }
}
