// SPDX-License-Identifier: GPL-3.0-or-later
// Vectorizing: smoothing, quantizing to a palette and tracing each colour.
#include "core/imaging/module/ECImagingKernels.h"

#include "core/imaging/ECImageEnhanceController.h"

#include <QThreadPool>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

extern "C" {
#include <libimagequant.h>
#include <potracelib.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

namespace {

// Thrown inside the pipeline when a progress callback returns false. ecImagingVectorizeImage
// catches it and returns an empty result with an empty reason, which is how a caller tells a stop
// from a failure.
struct Cancelled { };
// Shares the 8-bit index range with the palette, so 255 cannot also be a real colour: the palette
// must hold at most 255 entries.
constexpr uchar NoColor = 255;

struct Prepared {
    cv::Mat original; // BGR, working size
    cv::Mat smoothed; // BGR, working size
    // Holds positions in palette, not colour values, and is final only after both filters in
    // prepare have run.
    cv::Mat indices; // 8-bit, NoColor where transparent
    std::vector<QColor> palette;
    std::vector<int> order; // palette indices, largest area first
    // Pixel counts by palette index, not by layer position.
    std::vector<qint64> areas;
};

double clampedSimplification(double s)
{
    // The finite test comes first because std::clamp returns NaN unchanged, and it would then
    // reach the filter strengths and the colour count. An infinite value also gives 0.93 rather
    // than the maximum.
    return std::isfinite(s) ? std::clamp(s, 0.0, ECVectorizationController::MaximumSimplificationFactor) : 0.93;
}

// The most frequent colour around each pixel; palette indices have no order, so a median
// would invent colours at edges.
void majorityFilter(cv::Mat& indices, int iterations)
{
    for (int it = 0; it < iterations; ++it) {
        // Every pass reads a frozen copy, so the parallel stripes can write to indices without
        // neighbours seeing half-updated results.
        cv::Mat source = indices.clone();
        cv::parallel_for_(cv::Range(0, source.rows), [&](const cv::Range& range) {
            // Each stripe has counters of its own. At most nine pixels vote, so a uchar cannot
            // overflow.
            std::array<uchar, 256> counts {};
            for (int y = range.start; y < range.end; ++y) {
                uchar* out = indices.ptr<uchar>(y);
                for (int x = 0; x < source.cols; ++x) {
                    const uchar current = source.at<uchar>(y, x);
                    // Transparent pixels are never recoloured and never vote, so the outline of
                    // the clear area stays where it was.
                    if (current == NoColor)
                        continue;
                    std::array<uchar, 9> seen {};
                    int seenCount = 0;
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int yy = y + dy;
                        if (yy < 0 || yy >= source.rows)
                            continue;
                        const uchar* row = source.ptr<uchar>(yy);
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int xx = x + dx;
                            if (xx < 0 || xx >= source.cols || row[xx] == NoColor)
                                continue;
                            if (counts[row[xx]]++ == 0)
                                seen[seenCount++] = row[xx];
                        }
                    }
                    // Starting from the pixel's own colour and asking for strictly more votes
                    // means a tie changes nothing: with 4 votes for its own colour and 4 for
                    // another it stays, with 3 against 5 it switches.
                    uchar best = current;
                    int bestCount = counts[current];
                    for (int i = 0; i < seenCount; ++i) {
                        if (counts[seen[i]] > bestCount) {
                            best = seen[i];
                            bestCount = counts[seen[i]];
                        }
                    }
                    out[x] = best;
                    // Clears just the counters that were used, at most nine, instead of all 256
                    // for every pixel. Skipping this would carry votes over to the next pixel.
                    for (int i = 0; i < seenCount; ++i)
                        counts[seen[i]] = 0;
                }
            }
        });
    }
}

// Colours that only ever form thin lines are the blends anti-aliasing leaves between two
// areas; each such pixel joins the most frequent solid colour around it. The radius follows
// any enlargement before tracing, which widens those blends alike.
void mergeThinColors(cv::Mat& indices, int paletteSize, int radius)
{
    // interior counts the pixels whose whole surrounding square of side 2 * radius + 1 has their
    // own colour; comparing it with area tells solid colours from lines.
    std::vector<qint64> area(size_t(paletteSize), 0), interior(size_t(paletteSize), 0);
    for (int y = 0; y < indices.rows; ++y) {
        const uchar* row = indices.ptr<uchar>(y);
        for (int x = 0; x < indices.cols; ++x) {
            const uchar i = row[x];
            if (i == NoColor)
                continue;
            ++area[i];
            // Pixels within radius of the image border never count as interior, which also keeps
            // the loops below from reading outside the image.
            bool inside = y >= radius && y < indices.rows - radius && x >= radius && x < indices.cols - radius;
            for (int dy = -radius; dy <= radius && inside; ++dy)
                for (int dx = -radius; dx <= radius && inside; ++dx)
                    inside = indices.at<uchar>(y + dy, x + dx) == i;
            if (inside)
                ++interior[i];
        }
    }
    std::vector<bool> thin(256, false);
    bool any = false;
    for (int i = 0; i < paletteSize; ++i) {
        thin[size_t(i)] = area[size_t(i)] > 0 && interior[size_t(i)] * 10 < area[size_t(i)];
        any = any || thin[size_t(i)];
    }
    if (!any)
        return;
    // Solid colours advance one pixel per pass because each pass reads a copy. The limit is 8
    // passes at radius 1 and 16 at radius 2; thin pixels not reached by then, or with no solid
    // colour near them, keep their index.
    for (int pass = 0; pass < 8 * radius; ++pass) {
        cv::Mat source = indices.clone();
        bool left = false;
        for (int y = 0; y < source.rows; ++y) {
            uchar* out = indices.ptr<uchar>(y);
            for (int x = 0; x < source.cols; ++x) {
                const uchar current = source.at<uchar>(y, x);
                if (current == NoColor || !thin[current])
                    continue;
                std::array<int, 256> counts {};
                uchar best = current;
                int bestCount = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int yy = y + dy, xx = x + dx;
                        if (yy < 0 || yy >= source.rows || xx < 0 || xx >= source.cols)
                            continue;
                        const uchar n = source.at<uchar>(yy, xx);
                        // Thin neighbours have no vote, otherwise one blend colour could be
                        // replaced by another.
                        if (n == NoColor || thin[n])
                            continue;
                        if (++counts[n] > bestCount) {
                            bestCount = counts[n];
                            best = n;
                        }
                    }
                out[x] = best;
                // best still equals current only if no solid neighbour was found, so left asks for
                // another pass while such pixels remain.
                left = left || best == current;
            }
        }
        if (!left)
            break;
    }
}

Prepared prepare(const QImage& image, const ECVectorizationParameters& p, const std::function<bool(double)>& progress)
{
    const double s = clampedSimplification(p.segmentationSimplificationFactor);
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull())
        throw std::runtime_error("the image's pixels cannot be read");
    const qint64 pixels = qint64(argb.width()) * argb.height();
    if (pixels > ECVectorizationController::MaximumWorkingPixels) {
        // The square root turns a ratio of areas into a ratio of sides: with four times too many
        // pixels, f is 0.5 and both sides are halved. Truncation keeps the product within the
        // limit, and the lower bound of 1 keeps very narrow images from vanishing.
        const double f = std::sqrt(double(ECVectorizationController::MaximumWorkingPixels) / double(pixels));
        argb = argb.scaled(std::max(1, int(argb.width() * f)), std::max(1, int(argb.height() * f)),
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
    }
    int enlargement = 1;
    if (p.segmentationUseWaifuImageEnhancement) {
        // Only small pictures are doubled: 800 by 600 asks for scale 2, while a longest side of
        // 1024 or more asks for scale 1. The value is kept in enlargement because mergeThinColors
        // needs it as its radius.
        const int scale = std::max(argb.width(), argb.height()) < 1024 ? 2 : 1;
        enlargement = scale;
        QString error;
        QImage enhanced = ecImagingEnhancedImage(
            argb, scale, 1, [&](double f) { return !progress || progress(0.15 * f); }, &error);
        // A null image without an error text means the callback stopped the work. The word
        // "cancelled" is matched literally in ecImagingVectorizeImage, so both places must change
        // together.
        if (enhanced.isNull())
            throw std::runtime_error(error.isEmpty() ? "cancelled" : error.toStdString());
        argb = enhanced.convertToFormat(QImage::Format_ARGB32);
    }
    if (progress && !progress(0.15))
        throw Cancelled();

    Prepared out;
    // Wraps the pixels of argb without copying them, so argb must stay alive and unchanged while
    // bgra is in use. On little-endian machines Format_ARGB32 lies in memory as B, G, R, A, which
    // puts alpha in channel 3.
    cv::Mat bgra(argb.height(), argb.width(), CV_8UC4, argb.bits(), size_t(argb.bytesPerLine()));
    cv::Mat alpha;
    cv::extractChannel(bgra, alpha, 3);
    cv::cvtColor(bgra, out.original, cv::COLOR_BGRA2BGR);
    const double t = s / ECVectorizationController::MaximumSimplificationFactor;
    // t runs from 0 to 1, so the colour sigma goes from 12 to 60 and the space sigma from 2 to 6;
    // at t = 0.5 they are 36 and 4. The original is kept beside the result because fitLayer reads
    // it for gradients.
    cv::bilateralFilter(out.original, out.smoothed, 7, 12 + 48 * t, 2 + 4 * t);
    if (progress && !progress(0.25))
        throw Cancelled();

    // libimagequant reads RGBA; pixels that belong to no colour are made fully clear.
    std::vector<uchar> rgba(size_t(out.smoothed.total()) * 4);
    for (int y = 0; y < out.smoothed.rows; ++y) {
        const cv::Vec3b* row = out.smoothed.ptr<cv::Vec3b>(y);
        const uchar* a = alpha.ptr<uchar>(y);
        uchar* o = rgba.data() + size_t(y) * out.smoothed.cols * 4;
        for (int x = 0; x < out.smoothed.cols; ++x, o += 4) {
            // Opacity is decided here once, at half alpha, and the index map below uses the same
            // threshold. Zeroing the colour too makes all clear pixels identical, so they need
            // just the one extra palette entry.
            const bool opaque = a[x] >= 128;
            o[0] = opaque ? row[x][2] : 0;
            o[1] = opaque ? row[x][1] : 0;
            o[2] = opaque ? row[x][0] : 0;
            o[3] = opaque ? 255 : 0;
        }
    }
    const int colors = ECVectorizationController::numberOfColorsForSimplificationFactor(s);
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, colors + 1); // one more for the clear pixels
    liq_set_speed(attr, 8);
    // The image refers to the rgba buffer instead of copying it, so rgba must outlive liqImage.
    // The last argument, 0, selects the library's default gamma.
    liq_image* liqImage = liq_image_create_rgba(attr, rgba.data(), out.smoothed.cols, out.smoothed.rows, 0);
    liq_result* result = nullptr;
    const liq_error err = liqImage ? liq_image_quantize(liqImage, attr, &result) : LIQ_INVALID_POINTER;
    std::vector<uchar> remapped(size_t(out.smoothed.total()));
    if (err == LIQ_OK) {
        // Dithering would scatter speckles that each become a path.
        liq_set_dithering_level(result, 0);
        // Remapping comes before the palette is read because it may still adjust the palette
        // entries.
        liq_write_remapped_image(result, liqImage, remapped.data(), remapped.size());
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count; ++i)
            out.palette.push_back(
                QColor(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b, palette->entries[i].a));
    }
    // These handles are plain C pointers, so they are released before the error is thrown below.
    if (result)
        liq_result_destroy(result);
    if (liqImage)
        liq_image_destroy(liqImage);
    liq_attr_destroy(attr);
    if (err != LIQ_OK)
        throw std::runtime_error("colour quantization failed");
    if (progress && !progress(0.45))
        throw Cancelled();

    out.indices = cv::Mat(out.smoothed.rows, out.smoothed.cols, CV_8UC1);
    for (int y = 0; y < out.indices.rows; ++y) {
        uchar* row = out.indices.ptr<uchar>(y);
        const uchar* a = alpha.ptr<uchar>(y);
        const uchar* r = remapped.data() + size_t(y) * out.indices.cols;
        // A pixel is also left without a colour if the quantizer mapped it to a mostly clear
        // entry, even though its own alpha passed.
        for (int x = 0; x < out.indices.cols; ++x)
            row[x] = (a[x] < 128 || out.palette[r[x]].alpha() < 128) ? NoColor : r[x];
    }
    // Gives 1 pass at t = 0, 2 at t = 0.5 and 3 at t = 1.
    majorityFilter(out.indices, 1 + int(std::lround(t * 2)));
    mergeThinColors(out.indices, int(out.palette.size()), enlargement);

    // Counted only now, since both filters move pixels from one colour to another.
    out.areas.assign(out.palette.size(), 0);
    for (int y = 0; y < out.indices.rows; ++y) {
        const uchar* row = out.indices.ptr<uchar>(y);
        for (int x = 0; x < out.indices.cols; ++x)
            if (row[x] != NoColor)
                ++out.areas[row[x]];
    }
    // Colours that lost all their pixels get no layer, so every entry of order has at least one
    // pixel.
    for (int i = 0; i < int(out.palette.size()); ++i)
        if (out.areas[i] > 0)
            out.order.push_back(i);
    // Equal areas keep their palette order, which makes the stacking repeatable.
    std::stable_sort(out.order.begin(), out.order.end(), [&](int a, int b) { return out.areas[a] > out.areas[b]; });
    if (progress && !progress(0.5))
        throw Cancelled();
    return out;
}

struct PotraceBitmap {
    PotraceBitmap(int w, int h)
    {
        bitmap.w = w;
        bitmap.h = h;
        // Words per row, rounded up: with 64-bit words a width of 100 needs (100 + 63) / 64 = 2.
        bitmap.dy = (w + Bits - 1) / Bits;
        words.assign(size_t(bitmap.dy) * h, 0);
        // map points into words. A move carries the buffer along and keeps it valid, but a copy's
        // map would still point into the source object, and so would a map left unset after words
        // is resized.
        bitmap.map = words.data();
    }
    // The leftmost pixel is the highest bit, as potrace expects: with 64-bit words, x = 70 is bit
    // 57 of the row's second word. Coordinates are not checked.
    void set(int x, int y) { words[size_t(y) * bitmap.dy + x / Bits] |= potrace_word(1) << (Bits - 1 - x % Bits); }
    static constexpr int Bits = int(sizeof(potrace_word) * 8);
    potrace_bitmap_t bitmap {};
    std::vector<potrace_word> words;
};

// Every layer's bitmap also covers the layers in front of it, so no seam between two
// colours ever shows what lies behind.
std::vector<int> rankOfIndices(const Prepared& prepared)
{
    // Inverts order, from palette index to layer number: order {2, 0} gives rank[2] = 0 and
    // rank[0] = 1, the rest -1. With 256 entries any 8-bit index is a valid subscript.
    std::vector<int> rank(256, -1);
    for (int i = 0; i < int(prepared.order.size()); ++i)
        rank[prepared.order[i]] = i;
    return rank;
}

// Marks the pixels of this layer and of those in front, labels the connected parts, and sets the
// bits of the parts that qualify. layer is a position in order, not a palette index.
PotraceBitmap stackedBitmap(const Prepared& prepared, const std::vector<int>& rank, int layer)
{
    const cv::Mat& indices = prepared.indices;
    cv::Mat covered(indices.size(), CV_8UC1);
    for (int y = 0; y < indices.rows; ++y) {
        const uchar* row = indices.ptr<uchar>(y);
        uchar* out = covered.ptr<uchar>(y);
        // Layer 0 covers every coloured pixel and the last layer only its own; of three layers,
        // layer 1 covers ranks 1 and 2.
        for (int x = 0; x < indices.cols; ++x)
            out[x] = (row[x] != NoColor && rank[row[x]] >= layer) ? 1 : 0;
    }
    // Parts made only of layers in front would become paths of this colour hidden under
    // them: only parts holding some of this layer's own pixels are kept.
    cv::Mat labels;
    // Label 0 is the background and is included in count. A layer's own pixels are always covered,
    // so keep[0] stays 0.
    const int count = cv::connectedComponents(covered, labels, 8, CV_32S);
    std::vector<uchar> keep(size_t(count), 0);
    const int own = prepared.order[size_t(layer)];
    for (int y = 0; y < indices.rows; ++y) {
        const uchar* row = indices.ptr<uchar>(y);
        const int* label = labels.ptr<int>(y);
        for (int x = 0; x < indices.cols; ++x)
            if (row[x] == own)
                keep[size_t(label[x])] = 1;
    }
    PotraceBitmap bm(indices.cols, indices.rows);
    for (int y = 0; y < indices.rows; ++y) {
        const int* label = labels.ptr<int>(y);
        const uchar* c = covered.ptr<uchar>(y);
        for (int x = 0; x < indices.cols; ++x)
            if (c[x] && keep[size_t(label[x])])
                bm.set(x, y);
    }
    return bm;
}

void appendCurve(QPainterPath& path, const potrace_curve_t& curve, double f)
{
    if (curve.n <= 0)
        return;
    auto pt = [f](const potrace_dpoint_t& p) { return QPointF(p.x * f, p.y * f); };
    // A potrace curve is closed and stores no start point: it begins where its last segment ends.
    path.moveTo(pt(curve.c[curve.n - 1][2]));
    for (int i = 0; i < curve.n; ++i) {
        if (curve.tag[i] == POTRACE_CURVETO) {
            path.cubicTo(pt(curve.c[i][0]), pt(curve.c[i][1]), pt(curve.c[i][2]));
        } else {
            // For a corner segment, entry 1 is the corner and entry 2 the end point; entry 0 is
            // not used.
            path.lineTo(pt(curve.c[i][1]));
            path.lineTo(pt(curve.c[i][2]));
        }
    }
    path.closeSubpath();
}

// A least-squares fit colour = a + b·x + c·y of one layer's original colours.
struct LinearFit {
    bool valid = false;
    std::array<std::array<double, 3>, 3> coefficients {}; // per channel (r, g, b): a, b, c
    // residual and variance are sums of squares over all pixels and all three channels, not
    // averages, so they make sense only relative to each other.
    double residual = 0;
    double variance = 0;
    QColor at(double x, double y) const
    {
        auto ch = [&](int c) {
            // The fit is also evaluated at gradient ends where the layer may have no pixels, so
            // the values can leave 0 to 255 and must be clamped.
            return std::clamp(int(std::lround(coefficients[c][0] + coefficients[c][1] * x + coefficients[c][2] * y)), 0,
                              255);
        };
        return QColor(ch(0), ch(1), ch(2));
    }
};

// Gathers all sums in one pass over the layer's pixels and then solves for each channel. It reads
// the unsmoothed colours, in working-pixel coordinates, which applyGradient has to match.
LinearFit fitLayer(const Prepared& prepared, int index)
{
    // Normal equations over (1, x, y), accumulated in doubles.
    double m[3][3] = {};
    double rhs[3][3] = {};
    double sumSquares[3] = {};
    for (int y = 0; y < prepared.indices.rows; ++y) {
        const uchar* row = prepared.indices.ptr<uchar>(y);
        const cv::Vec3b* colors = prepared.original.ptr<cv::Vec3b>(y);
        for (int x = 0; x < prepared.indices.cols; ++x) {
            if (row[x] != index)
                continue;
            const double v[3] = { 1.0, double(x), double(y) };
            const double c[3] = { double(colors[x][2]), double(colors[x][1]), double(colors[x][0]) };
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    m[i][j] += v[i] * v[j];
                for (int ch = 0; ch < 3; ++ch)
                    rhs[ch][i] += v[i] * c[ch];
            }
            for (int ch = 0; ch < 3; ++ch)
                sumSquares[ch] += c[ch] * c[ch];
        }
    }
    LinearFit fit;
    const double n = m[0][0];
    // m[0][0] sums 1 * 1 per pixel, so it is the pixel count. Below 16 the fit is returned with
    // valid still false, and applyGradient ignores it.
    if (n < 16)
        return fit;
    cv::Matx33d a(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
    bool ok = false;
    const cv::Matx33d inverse = a.inv(cv::DECOMP_SVD, &ok);
    for (int ch = 0; ch < 3; ++ch) {
        const cv::Vec3d b(rhs[ch][0], rhs[ch][1], rhs[ch][2]);
        const cv::Vec3d beta = inverse * b;
        for (int i = 0; i < 3; ++i)
            fit.coefficients[ch][i] = beta[i];
        // For a least-squares solution the squared error equals the sum of squares minus beta · b,
        // so no second pass over the pixels is needed. Rounding can push it slightly below zero,
        // hence the limit.
        fit.residual += std::max(0.0, sumSquares[ch] - beta.dot(b));
        // The squared error of using just the mean: 8 pixels of 10 and 8 of 20 give 4000 - 240 *
        // 240 / 16 = 400.
        fit.variance += std::max(0.0, sumSquares[ch] - rhs[ch][0] * rhs[ch][0] / n);
    }
    fit.valid = true;
    return fit;
}

// Euclidean distance in Lab. The float conversion expects channels from 0 to 1 and gives L from 0
// to 100, the scale on which the threshold in applyGradient is set.
double deltaE(const QColor& a, const QColor& b)
{
    cv::Mat rgb(1, 2, CV_32FC3);
    rgb.at<cv::Vec3f>(0, 0) = cv::Vec3f(a.redF(), a.greenF(), a.blueF());
    rgb.at<cv::Vec3f>(0, 1) = cv::Vec3f(b.redF(), b.greenF(), b.blueF());
    cv::Mat lab;
    cv::cvtColor(rgb, lab, cv::COLOR_RGB2Lab);
    return cv::norm(lab.at<cv::Vec3f>(0, 0) - lab.at<cv::Vec3f>(0, 1));
}

// Start and end of a gradient over bounds (working pixels) following the fit, or nothing
// when the colours across the region hardly change or the fit explains little.
void applyGradient(ECVectorizationRun& run, const LinearFit& fit, const QRectF& bounds)
{
    // The fit must remove at least half of the variance. Rejecting empty bounds also prevents a
    // division by zero in unit below.
    if (!fit.valid || fit.variance <= 0 || fit.residual > 0.5 * fit.variance || bounds.isEmpty())
        return;
    // The direction in which the colours change most.
    double sxx = 0, sxy = 0, syy = 0;
    for (const auto& c : fit.coefficients) {
        sxx += c[1] * c[1];
        sxy += c[1] * c[2];
        syy += c[2] * c[2];
    }
    // The main axis of the slopes summed over the channels. Change along x only gives atan2(0,
    // positive) = 0 and d = (1, 0); along y only it gives half of pi, so d = (0, 1).
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const QPointF d(std::cos(angle), std::sin(angle));
    const QPointF centre = bounds.center();
    // The centre projects to 0, so lo ends at or below it and hi at or above. For bounds 100 by 50
    // and d = (1, 0) they become -50 and 50.
    double lo = 0, hi = 0;
    for (const QPointF& corner : { bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight() }) {
        const QPointF v = corner - centre;
        const double t = v.x() * d.x() + v.y() * d.y();
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    const QPointF p0 = centre + d * lo;
    const QPointF p1 = centre + d * hi;
    const QColor c0 = fit.at(p0.x(), p0.y());
    const QColor c1 = fit.at(p1.x(), p1.y());
    if (deltaE(c0, c1) <= 8)
        return;
    // Expresses a point as fractions of the bounds. Values may fall outside 0 to 1: for bounds 100
    // by 50 and a 45 degree direction the end is (0.875, 1.25).
    auto unit = [&](const QPointF& p) {
        return QPointF((p.x() - bounds.x()) / bounds.width(), (p.y() - bounds.y()) / bounds.height());
    };
    run.hasGradient = true;
    run.gradientStart = unit(p0);
    run.gradientEnd = unit(p1);
    run.gradientStartColor = c0;
    run.gradientEndColor = c1;
}

// Averages the smoothed colours of the pixels the layer has after filtering, so the result can
// differ from the palette entry it was quantized to.
QColor meanColor(const Prepared& prepared, int index)
{
    double sum[3] = {};
    qint64 n = 0;
    for (int y = 0; y < prepared.indices.rows; ++y) {
        const uchar* row = prepared.indices.ptr<uchar>(y);
        const cv::Vec3b* colors = prepared.smoothed.ptr<cv::Vec3b>(y);
        for (int x = 0; x < prepared.indices.cols; ++x) {
            if (row[x] != index)
                continue;
            sum[0] += colors[x][2];
            sum[1] += colors[x][1];
            sum[2] += colors[x][0];
            ++n;
        }
    }
    if (n == 0)
        return prepared.palette[index];
    return QColor(int(std::lround(sum[0] / n)), int(std::lround(sum[1] / n)), int(std::lround(sum[2] / n)));
}

} // namespace

// Turns the ranked colours from prepare into layers, largest area first. Each layer is stacked
// into a bitmap, traced, and split into one run per outer outline. Failures give an empty result
// and set the reason.
ECVectorizationResult ecImagingVectorizeImage(const QImage& image, const ECVectorizationParameters& parameters,
                                              const std::function<bool(double)>& progress, QString* error)
{
    ECVectorizationResult result;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return ECVectorizationResult();
    };
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return fail(QStringLiteral("the image has no pixels"));
    const double s = clampedSimplification(parameters.segmentationSimplificationFactor);
    const double alphamax = std::isfinite(parameters.curveSmoothingFactorForVectorization)
        ? std::clamp(parameters.curveSmoothingFactorForVectorization, 0.0,
                     ECVectorizationController::MaximumCurveSmoothingFactor)
        : 1.0;
    potrace_param_t* param = nullptr;
    try {
        const Prepared prepared = prepare(image, parameters, progress);
        result.imageSize = image.size();
        // Scales working pixels back to the caller's image: 4000 wide traced at 2000 gives 2, and
        // 800 enlarged to 1600 gives 0.5.
        const double f = double(image.width()) / prepared.indices.cols;
        const std::vector<int> rank = rankOfIndices(prepared);
        param = potrace_param_default();
        if (!param)
            throw std::bad_alloc();
        // The size, in working pixels, up to which potrace drops specks: at s = 0.93 it is 2 + 7 =
        // 9.
        param->turdsize = 2 + int(std::lround(s * 8));
        param->alphamax = alphamax;
        param->opticurve = 1;
        param->opttolerance = 0.2;
        const int layers = int(prepared.order.size());
        for (int layer = 0; layer < layers; ++layer) {
            if (progress && !progress(0.5 + 0.5 * layer / std::max(1, layers)))
                throw Cancelled();
            const int index = prepared.order[layer];
            ECVectorizationLayer out;
            out.color = meanColor(prepared, index);
            out.area = prepared.areas[index];
            LinearFit fit;
            if (parameters.useGradientsForVectorization)
                fit = fitLayer(prepared, index);
            PotraceBitmap bm = stackedBitmap(prepared, rank, layer);
            potrace_state_t* state = potrace_trace(param, &bm.bitmap);
            if (!state || state->status != POTRACE_STATUS_OK) {
                // potrace can return a state that holds only an incomplete trace; it still has to
                // be freed.
                if (state)
                    potrace_state_free(state);
                throw std::runtime_error("tracing failed");
            }
            for (potrace_path_t* p = state->plist; p; p = p->next) {
                // The next chain lists outlines and holes alike. Holes are skipped here because
                // the loop below adds them to the outline that contains them; an island inside a
                // hole is a '+' path and gets its own run.
                if (p->sign != '+')
                    continue;
                ECVectorizationRun run;
                appendCurve(run.path, p->curve, f);
                for (potrace_path_t* hole = p->childlist; hole; hole = hole->sibling)
                    appendCurve(run.path, hole->curve, f);
                // Odd-even filling leaves the holes open whichever way their curves run.
                run.path.setFillRule(Qt::OddEvenFill);
                if (parameters.useGradientsForVectorization) {
                    const QRectF bounds = run.path.boundingRect();
                    // Dividing by f returns the bounds to the working pixels the fit was made in.
                    // All runs of a layer share one fit, but each gets end points from its own
                    // bounds.
                    applyGradient(run, fit, QRectF(bounds.topLeft() / f, bounds.size() / f));
                }
                out.runs.append(run);
            }
            potrace_state_free(state);
            // A layer whose every part was dropped as a speck is left out, so result.layers can be
            // shorter than order.
            if (!out.runs.isEmpty())
                result.layers.append(out);
        }
        potrace_param_free(param);
        if (progress && !progress(1.0))
            throw Cancelled();
        return result;
    } catch (const Cancelled&) {
        if (param)
            potrace_param_free(param);
        return fail(QString());
    } catch (const cv::Exception& e) {
        if (param)
            potrace_param_free(param);
        return fail(QStringLiteral("image processing failed: %1").arg(QString::fromStdString(e.msg)));
    } catch (const std::bad_alloc&) {
        if (param)
            potrace_param_free(param);
        return fail(QStringLiteral("not enough memory"));
    } catch (const std::exception& e) {
        if (param)
            potrace_param_free(param);
        const QString reason = QString::fromUtf8(e.what());
        return fail(reason == QLatin1String("cancelled") ? QString() : reason);
    }
}

// Yields the masks that would be traced, at working size rather than the size of image. On an
// exception it returns the masks finished so far, which is none if prepare failed.
QList<QImage> ecImagingLayerBitmapsForImage(const QImage& image, const ECVectorizationParameters& parameters)
{
    QList<QImage> out;
    try {
        const Prepared prepared = prepare(image, parameters, {});
        const std::vector<int> rank = rankOfIndices(prepared);
        for (int layer = 0; layer < int(prepared.order.size()); ++layer) {
            const PotraceBitmap bm = stackedBitmap(prepared, rank, layer);
            QImage bitmap(prepared.indices.cols, prepared.indices.rows, QImage::Format_Grayscale8);
            for (int y = 0; y < bitmap.height(); ++y) {
                uchar* o = bitmap.scanLine(y);
                // Reads the bits in the layout that PotraceBitmap::set writes, so the two must
                // change together.
                for (int x = 0; x < bitmap.width(); ++x)
                    o[x] = (bm.words[size_t(y) * bm.bitmap.dy + x / PotraceBitmap::Bits]
                            >> (PotraceBitmap::Bits - 1 - x % PotraceBitmap::Bits))
                        & 1;
            }
            out.append(bitmap);
        }
    } catch (...) {
    }
    return out;
}
