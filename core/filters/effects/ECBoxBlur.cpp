// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Below this many bytes a pass is cheaper than starting threads.
constexpr qsizetype parallelThreshold = 512 * 1024;
// From this sigma on, the blur runs on a smaller copy: the result is so smooth that the
// lost detail cannot be seen, and the cost no longer grows with the artboard.
constexpr double downscaleSigma = 24.0;
constexpr double sigmaPerDownscaleStep = 8.0;
constexpr int maximumDownscale = 16;

int workerCount(qsizetype bytes)
{
    if (bytes < parallelThreshold)
        return 1;
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(hardware, 1, 4);
}

// Runs body(begin, end) over [0, count) split into parts; the calling thread takes the first.
// Every part computes exactly what a single sweep would, so the result never depends on it.
void parallelFor(int count, int parts, const std::function<void(int, int)>& body)
{
    parts = std::clamp(parts, 1, std::max(1, count));
    if (parts == 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    for (int p = 1; p < parts; ++p)
        threads.emplace_back(body, int(qint64(count) * p / parts), int(qint64(count) * (p + 1) / parts));
    body(0, int(qint64(count) / parts));
    for (std::thread& thread : threads)
        thread.join();
}

// Horizontal box passes over rows [y0, y1): channels interleaved, half = (width-1)/2 per pass.
// Edges are treated as transparent, so content spreads out instead of smearing.
void horizontalPasses(uchar* bits, qsizetype stride, int w, int y0, int y1, int channels,
                      const std::vector<int>& halves)
{
    std::vector<uchar> scratch(size_t(w) * channels);
    for (int y = y0; y < y1; ++y) {
        uchar* row = bits + y * stride;
        for (int half : halves) {
            const int window = 2 * half + 1;
            const quint32 scale = (1u << 24) / quint32(window);
            std::copy(row, row + size_t(w) * channels, scratch.begin());
            const uchar* src = scratch.data();
            if (channels == 4) {
                quint32 sum[4] = { 0, 0, 0, 0 };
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
                    sum += src[size_t(x) * channels + c];
                for (int x = 0; x < w; ++x) {
                    const int in = x + half;
                    const int out = x - half - 1;
                    if (in < w)
                        sum += src[size_t(in) * channels + c];
                    if (out >= 0)
                        sum -= src[size_t(out) * channels + c];
                    row[size_t(x) * channels + c] = uchar((sum * scale + (1u << 23)) >> 24);
                }
            }
        }
    }
}

// Vertical box passes over the byte columns [b0, b1) of every row. The strip is copied into
// a compact buffer first, so the running sums walk memory in order.
void verticalPasses(uchar* bits, qsizetype stride, int h, size_t b0, size_t b1, const std::vector<int>& halves)
{
    const size_t width = b1 - b0;
    std::vector<uchar> strip(width * size_t(h));
    std::vector<uchar> source(width * size_t(h));
    std::vector<quint32> sums(width);
    for (int y = 0; y < h; ++y)
        std::copy(bits + y * stride + b0, bits + y * stride + b1, strip.begin() + qsizetype(width) * y);
    for (int half : halves) {
        const int window = 2 * half + 1;
        const quint32 scale = (1u << 24) / quint32(window);
        source.swap(strip);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y < std::min(half, h); ++y) {
            const uchar* src = source.data() + width * y;
            for (size_t i = 0; i < width; ++i)
                sums[i] += src[i];
        }
        for (int y = 0; y < h; ++y) {
            const int in = y + half;
            const int out = y - half - 1;
            if (in < h) {
                const uchar* src = source.data() + width * in;
                for (size_t i = 0; i < width; ++i)
                    sums[i] += src[i];
            }
            if (out >= 0) {
                const uchar* src = source.data() + width * out;
                for (size_t i = 0; i < width; ++i)
                    sums[i] -= src[i];
            }
            uchar* dst = strip.data() + width * y;
            for (size_t i = 0; i < width; ++i)
                dst[i] = uchar((sums[i] * scale + (1u << 23)) >> 24);
        }
    }
    for (int y = 0; y < h; ++y)
        std::copy(strip.begin() + qsizetype(width) * y, strip.begin() + qsizetype(width) * (y + 1),
                  bits + y * stride + b0);
}

void blurFullResolution(QImage& image, double sigma, int channels)
{
    int widths[3];
    ECBoxBlur::boxWidthsForSigma(sigma, widths);
    std::vector<int> halves;
    for (int width : widths) {
        if (width > 1)
            halves.push_back((width - 1) / 2);
    }
    if (halves.empty())
        return;
    const int w = image.width();
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int parts = workerCount(image.sizeInBytes());
    parallelFor(h, parts, [&](int y0, int y1) { horizontalPasses(bits, stride, w, y0, y1, channels, halves); });
    // Column strips of whole pixels.
    parallelFor(w, parts, [&](int x0, int x1) {
        verticalPasses(bits, stride, h, size_t(x0) * channels, size_t(x1) * channels, halves);
    });
}

// Averages factor × factor blocks; blocks reaching past the edge count the outside as
// transparent, like the blur itself.
template <int channels> QImage downscaled(const QImage& image, int factor)
{
    const int w = image.width();
    const int h = image.height();
    QImage small((w + factor - 1) / factor, (h + factor - 1) / factor, image.format());
    const int sw = small.width();
    const quint32 area = quint32(factor * factor);
    const size_t rowBytes = size_t(w) * channels;
    parallelFor(small.height(), workerCount(image.sizeInBytes()), [&](int sy0, int sy1) {
        std::vector<quint32> columns(rowBytes);
        for (int sy = sy0; sy < sy1; ++sy) {
            // Rows first (a plain vectorisable sum), then the blocks across.
            std::fill(columns.begin(), columns.end(), 0);
            for (int y = sy * factor; y < std::min(h, (sy + 1) * factor); ++y) {
                const uchar* row = image.constScanLine(y);
                for (size_t i = 0; i < rowBytes; ++i)
                    columns[i] += row[i];
            }
            uchar* out = small.scanLine(sy);
            for (int sx = 0; sx < sw; ++sx) {
                const int x1 = std::min(w, (sx + 1) * factor);
                for (int c = 0; c < channels; ++c) {
                    quint32 sum = 0;
                    for (int x = sx * factor; x < x1; ++x)
                        sum += columns[size_t(x) * channels + c];
                    out[size_t(sx) * channels + c] = uchar((sum + area / 2) / area);
                }
            }
        }
    });
    return small;
}

// Bilinear enlargement of `small` back over `image` (block centres line up with the pixels
// they came from, so nothing shifts).
template <int channels> void upscaleInto(QImage& image, const QImage& small, int factor)
{
    const int w = image.width();
    const int h = image.height();
    const int sw = small.width();
    const int sh = small.height();
    // Per output column: left source column and the right one's weight in 1/256.
    std::vector<int> left(static_cast<size_t>(w));
    std::vector<int> right(static_cast<size_t>(w));
    std::vector<quint32> weight(static_cast<size_t>(w));
    auto sample = [factor](int i, int limit, int& a, int& b, quint32& t) {
        const double s = (i + 0.5) / factor - 0.5;
        const double f = std::floor(s);
        a = std::clamp(int(f), 0, limit - 1);
        b = std::clamp(int(f) + 1, 0, limit - 1);
        t = quint32(std::lround((s - f) * 256.0));
    };
    for (int x = 0; x < w; ++x) {
        int a, b;
        quint32 t;
        sample(x, sw, a, b, t);
        left[size_t(x)] = a;
        right[size_t(x)] = b;
        weight[size_t(x)] = t;
    }
    parallelFor(h, workerCount(image.sizeInBytes()), [&](int y0, int y1) {
        std::vector<quint16> blended(size_t(sw) * channels);
        for (int y = y0; y < y1; ++y) {
            int top, bottom;
            quint32 ty;
            sample(y, sh, top, bottom, ty);
            // Down first on the small rows, then across to the full width.
            const uchar* a = small.constScanLine(top);
            const uchar* b = small.constScanLine(bottom);
            for (size_t i = 0; i < blended.size(); ++i)
                blended[i] = quint16((a[i] * (256 - ty) + b[i] * ty + 128) >> 8);
            uchar* out = image.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const size_t l = size_t(left[size_t(x)]) * channels;
                const size_t r = size_t(right[size_t(x)]) * channels;
                const quint32 tx = weight[size_t(x)];
                for (int c = 0; c < channels; ++c)
                    out[size_t(x) * channels + c]
                        = uchar((blended[l + c] * (256 - tx) + blended[r + c] * tx + 128) >> 8);
            }
        }
    });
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

void ECBoxBlur::blurImage(QImage& image, double radius)
{
    if (image.isNull() || !(radius > 0.25) || !std::isfinite(radius))
        return;
    int channels = 4;
    if (image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8)
        channels = 1;
    else if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius / 2.0;
    const int factor = sigma >= downscaleSigma ? std::min({ maximumDownscale, int(sigma / sigmaPerDownscaleStep),
                                                            std::max(1, std::min(image.width(), image.height()) / 4) })
                                               : 1;
    if (factor < 2) {
        blurFullResolution(image, sigma, channels);
        return;
    }
    // Block averaging and the bilinear enlargement blur a little themselves (variance about
    // f²/12 and f²/6); the small blur makes up the rest.
    const double remaining = sigma * sigma - factor * factor / 4.0;
    QImage small = channels == 4 ? downscaled<4>(image, factor) : downscaled<1>(image, factor);
    blurFullResolution(small, std::sqrt(std::max(remaining, 1.0)) / factor, channels);
    if (channels == 4)
        upscaleInto<4>(image, small, factor);
    else
        upscaleInto<1>(image, small, factor);
}
