// SPDX-License-Identifier: GPL-3.0-or-later
// Masking: regions of an image at several levels of detail, typical colours, grown masks.
#include "core/imaging/module/ECImagingKernels.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc/slic.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

using Lab = ECSegmentationLab;
using LabelLevel = ECSegmentationLevel;

float labDistance(const Lab& x, const Lab& y) { return ecSegmentationLabDistance(x, y); }
// Reads three consecutive bytes, so callers step through a row by 3 * x.
Lab labFrom8Bit(const uchar* p) { return ecSegmentationLabFrom8Bit(p); }

// Wraps the image's own pixels without copying: writes through the matrix change the image, which
// must outlive it. The non-const bits() first detaches the image from any others sharing its data.
// The image must have one byte per pixel.
cv::Mat matOf(QImage& grey)
{
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, grey.bits(), size_t(grey.bytesPerLine()));
}

// The level's regions on the label grid: SLICO on the working image, brought to the grid by
// nearest neighbour, then every pixel near a region border goes to the neighbouring region
// whose mean colour is nearest its own, so borders follow the photo rather than the grid.
LabelLevel computeLevel(const cv::Mat& workingLab, const cv::Mat& gridLab, int regionSize,
                        const std::atomic<bool>& cancelled, const std::function<void()>& stageDone)
{
    LabelLevel level;
    const int ww = workingLab.cols, wh = workingLab.rows;
    cv::Mat labels32;
    int count = 1;
    const int side = std::min(ww, wh);
    // The lower bound keeps the region count near 60000 at most, so labels fit in 16 bits. For
    // 2,000,000 working pixels, sqrt(33.3) rounds up to 6, and 6 × 6 cells give about 55,600
    // regions even if a smaller size was asked for.
    int size = std::max(regionSize, int(std::ceil(std::sqrt(double(ww) * wh / 60000.0))));
    // A region may span at most half the shorter side. With a side of 3 this gives 1, which is too
    // small for superpixels, so the whole image becomes one region.
    size = std::min(size, side / 2);
    if (size >= 2) {
        auto slic = cv::ximgproc::createSuperpixelSLIC(workingLab, cv::ximgproc::SLICO, size);
        // One call with all iterations: splitting them changes the result.
        slic->iterate(10);
        // Fragments that are too small, measured in percent of the mean superpixel size, are
        // absorbed by a neighbour. This changes both the labels and their number, so it comes
        // before either is read.
        slic->enforceLabelConnectivity(25);
        slic->getLabels(labels32);
        count = slic->getNumberOfSuperpixels();
    } else {
        labels32 = cv::Mat::zeros(wh, ww, CV_32S);
    }
    // The first of two reports per level. The superpixel step cannot be interrupted, so the flag
    // is looked at as soon as it ends; a cancelled level comes back empty.
    stageDone();
    if (cancelled.load())
        return {};

    // Compact numbering (connectivity enforcement may leave gaps) and the mean colours.
    std::vector<int> remap(size_t(std::max(count, 1)), -1);
    // Numbers are given in scan order of first appearance: values 7, 7, 2 become 0, 0, 1. A sums
    // entry is added with each new number, so the two stay in step.
    int next = 0;
    std::vector<std::array<double, 4>> sums;
    for (int y = 0; y < wh; ++y) {
        int* row = labels32.ptr<int>(y);
        const uchar* lab = workingLab.ptr<uchar>(y);
        for (int x = 0; x < ww; ++x) {
            int value = row[x];
            if (value < 0)
                value = 0;
            if (size_t(value) >= remap.size())
                remap.resize(size_t(value) + 1, -1);
            if (remap[size_t(value)] < 0) {
                remap[size_t(value)] = next++;
                sums.push_back({ 0, 0, 0, 0 });
            }
            // The cap keeps every label within quint16. Any regions past it would share the last
            // number and its mean colour.
            const int label = std::min(remap[size_t(value)], 65535);
            // The map is renumbered in place, so the passes below can use its values directly as
            // indices into the means.
            row[x] = label;
            const Lab c = labFrom8Bit(lab + 3 * x);
            auto& s = sums[size_t(label)];
            s[0] += c.l;
            s[1] += c.a;
            s[2] += c.b;
            s[3] += 1;
        }
    }
    level.means.resize(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        // An entry that received no pixels would otherwise divide by zero.
        const double n = std::max(1.0, sums[i][3]);
        level.means[i] = { float(sums[i][0] / n), float(sums[i][1] / n), float(sums[i][2] / n) };
    }

    // Working cells next to another region.
    cv::Mat border(wh, ww, CV_8UC1, cv::Scalar(0));
    // A cell counts as border when any of its eight neighbours has another label. Only these cells
    // need the costlier colour comparison later; the rest take their label straight from the map.
    for (int y = 0; y < wh; ++y) {
        const int* row = labels32.ptr<int>(y);
        uchar* out = border.ptr<uchar>(y);
        for (int x = 0; x < ww; ++x) {
            const int v = row[x];
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= wh)
                    continue;
                const int* r = labels32.ptr<int>(yy);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    if (xx >= 0 && xx < ww && r[xx] != v) {
                        edge = true;
                        break;
                    }
                }
            }
            out[x] = edge ? 1 : 0;
        }
    }

    const int labelWidth = gridLab.cols, labelHeight = gridLab.rows;
    level.width = labelWidth;
    level.height = labelHeight;
    level.labels.assign(size_t(labelWidth) * labelHeight, 0);
    std::vector<int> cellX(static_cast<size_t>(labelWidth));
    // The centre of each grid column is mapped to a working column. With 1000 working columns and
    // 2000 grid columns, x = 3 gives 3.5 × 0.5 = 1.75, so column 1. The grid may be finer or
    // coarser than the working image.
    for (int x = 0; x < labelWidth; ++x)
        cellX[size_t(x)] = std::min(ww - 1, int((x + 0.5) * ww / labelWidth));
    // Each row writes only its own labels and reads maps that no longer change, so rows can run in
    // any order. Rows skipped after a cancel stay 0, and the check after the loop discards the
    // level.
    cv::parallel_for_(cv::Range(0, labelHeight), [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            if (cancelled.load())
                return;
            const int cy = std::min(wh - 1, int((y + 0.5) * wh / labelHeight));
            const uchar* lab = gridLab.ptr<uchar>(y);
            const int* cells = labels32.ptr<int>(cy);
            const uchar* borderRow = border.ptr<uchar>(cy);
            quint16* out = level.labels.data() + size_t(y) * labelWidth;
            for (int x = 0; x < labelWidth; ++x) {
                const int cx = cellX[size_t(x)];
                int label = cells[cx];
                if (borderRow[cx]) {
                    const Lab own = labFrom8Bit(lab + 3 * x);
                    // The cell's own region is the starting candidate and a neighbour must be
                    // strictly nearer, so a tie leaves the pixel where it was.
                    float best = labDistance(own, level.means[size_t(label)]);
                    for (int dy = -1; dy <= 1; ++dy) {
                        const int yy = cy + dy;
                        if (yy < 0 || yy >= wh)
                            continue;
                        const int* r = labels32.ptr<int>(yy);
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int xx = cx + dx;
                            if (xx < 0 || xx >= ww || r[xx] == label)
                                continue;
                            const float d = labDistance(own, level.means[size_t(r[xx])]);
                            if (d < best) {
                                best = d;
                                label = r[xx];
                            }
                        }
                    }
                }
                out[x] = quint16(label);
            }
        }
    });
    if (cancelled.load())
        return {};

    // Boxes start inside out, so the first pixel sets all four sides. A right edge still at -1
    // means that no grid pixel kept this label, and the region gets a null rectangle.
    std::vector<std::array<int, 4>> boxes(level.means.size(), { INT_MAX, INT_MAX, -1, -1 });
    for (int y = 0; y < labelHeight; ++y) {
        const quint16* row = level.labels.data() + size_t(y) * labelWidth;
        for (int x = 0; x < labelWidth; ++x) {
            auto& b = boxes[row[x]];
            b[0] = std::min(b[0], x);
            b[1] = std::min(b[1], y);
            b[2] = std::max(b[2], x);
            b[3] = std::max(b[3], y);
        }
    }
    level.boxes.resize(boxes.size());
    // Built from corner points, a QRect includes both: columns 2 to 5 give a width of 4.
    for (size_t i = 0; i < boxes.size(); ++i)
        level.boxes[i]
            = boxes[i][2] < 0 ? QRect() : QRect(QPoint(boxes[i][0], boxes[i][1]), QPoint(boxes[i][2], boxes[i][3]));
    stageDone();
    return level;
}

} // namespace

// Builds a working image for finding regions and a label grid for the final borders, then computes
// each level on its own thread. The result is null on a cancel noticed before the threads start,
// or on a caught exception. After a later cancel it is still an object, but levels that were cut
// short are empty, so callers must check the flag.
std::shared_ptr<ECSegmentationLevels> ecImagingSegmentationLevels(const QImage& image, int levels,
                                                                  int maximumWorkingPixels, int maximumLabelPixels,
                                                                  const std::atomic<bool>& cancelled,
                                                                  const std::function<void(double)>& progress)
{
    try {
        // Read in place when possible: no full-size copy of a large photo (B, G, R, A in memory).
        const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied;
        const QImage rgb = direct ? image : image.convertToFormat(QImage::Format_RGB32);
        // Widened before multiplying, since the product of two ints can overflow.
        const qint64 pixels = qint64(rgb.width()) * rgb.height();
        // The working image: at most 2 megapixels, in Lab.
        const double workScale = std::min(1.0, std::sqrt(double(maximumWorkingPixels) / double(pixels)));
        const int ww = std::max(1, int(std::lround(rgb.width() * workScale)));
        const int wh = std::max(1, int(std::lround(rgb.height() * workScale)));
        // The const_cast only satisfies the constructor; the pixels are read, never written. The
        // matrix borrows them from rgb, which therefore has to stay alive throughout.
        cv::Mat source(rgb.height(), rgb.width(), CV_8UC4, const_cast<uchar*>(rgb.constBits()),
                       size_t(rgb.bytesPerLine()));
        cv::Mat working, workingLab;
        if (ww == rgb.width() && wh == rgb.height())
            working = source;
        else
            cv::resize(source, working, cv::Size(ww, wh), 0, 0, cv::INTER_AREA);
        cv::cvtColor(working, workingLab, cv::COLOR_BGR2Lab);
        progress(0.1);
        if (cancelled.load())
            return nullptr;

        const double labelScale = std::min(1.0, std::sqrt(double(maximumLabelPixels) / double(pixels)));
        // Truncating rather than rounding keeps the grid within the pixel limit. A 4000 × 3000
        // image with a limit of 3,000,000 gets scale 0.5 and a 2000 × 1500 grid.
        const int lw = labelScale >= 1.0 ? rgb.width() : std::max(1, int(rgb.width() * labelScale));
        const int lh = labelScale >= 1.0 ? rgb.height() : std::max(1, int(rgb.height() * labelScale));

        // The colours of the label grid, shared by the three levels' boundary passes.
        cv::Mat gridLab(lh, lw, CV_8UC3);
        {
            // The source column for each grid column is worked out once and shared by all rows.
            // Picking single pixels instead of averaging keeps edge colours unmixed.
            std::vector<int> sourceX(static_cast<size_t>(lw));
            for (int x = 0; x < lw; ++x)
                sourceX[size_t(x)] = std::min(rgb.width() - 1, int((x + 0.5) * rgb.width() / lw));
            const bool sameGrid = lw == rgb.width() && lh == rgb.height();
            cv::parallel_for_(cv::Range(0, lh), [&](const cv::Range& range) {
                // One buffer per range, so parallel ranges do not share it. It stays empty when
                // rows are read straight from the image.
                std::vector<quint32> row(static_cast<size_t>(sameGrid ? 0 : lw));
                for (int y = range.start; y < range.end; ++y) {
                    const int sy = sameGrid ? y : std::min(rgb.height() - 1, int((y + 0.5) * rgb.height() / lh));
                    const auto* source = reinterpret_cast<const quint32*>(rgb.constScanLine(sy));
                    const void* data = source;
                    if (!sameGrid) {
                        for (int x = 0; x < lw; ++x)
                            row[size_t(x)] = source[sourceX[size_t(x)]];
                        data = row.data();
                    }
                    // This header points into gridLab and already has the right size and type, so
                    // the conversion writes there without allocating.
                    cv::Mat out = gridLab.row(y);
                    cv::cvtColor(cv::Mat(1, lw, CV_8UC4, const_cast<void*>(data)), out, cv::COLOR_BGR2Lab);
                }
            });
        }
        if (cancelled.load())
            return nullptr;

        auto prepared = std::make_shared<ECSegmentationLevels>();
        // Sized before any thread starts, so each can fill its own slot without a lock and no slot
        // moves.
        prepared->levels.resize(size_t(levels));
        std::atomic<int> stagesDone { 0 };
        const int stageCount = 2 * levels;
        std::mutex reportMutex;
        // Called from all level threads. The lock covers both the count and the callback, so
        // reports never overlap or go backwards. With three levels there are six stages: the first
        // reports about 0.24 and the last 0.95.
        auto stageDone = [&] {
            std::lock_guard lock(reportMutex);
            const int done = ++stagesDone;
            progress(0.1 + 0.85 * done / stageCount);
        };
        std::vector<std::thread> threads;
        // The sizes come from the end of the table: with as many levels as entries the first is
        // index 0, with one fewer it is index 1. The number of levels must not exceed the table's
        // length.
        for (int level = 0; level < levels; ++level) {
            // Level 0 is the coarsest.
            const int regionSize
                = ecSegmentationRegionSizes[size_t(level + int(ecSegmentationRegionSizes.size()) - levels)];
            // The level number and region size are captured by value because the loop moves on;
            // everything else is a reference to locals, which the joins below keep alive.
            threads.emplace_back([&, level, regionSize] {
                if (cancelled.load())
                    return;
                prepared->levels[size_t(level)] = computeLevel(workingLab, gridLab, regionSize, cancelled, stageDone);
            });
        }
        for (auto& thread : threads)
            thread.join();
        return prepared;
    } catch (const std::exception& e) {
        qWarning("Preparing the image's regions failed: %s", e.what());
        return nullptr;
    }
}

// Clusters the samples by k-means in Lab, where distances are closer to perceived difference than
// in RGB. The colours returned are cluster means, so they need not occur among the samples, and
// they are in no order of importance.
std::vector<ECSegmentationLab> ecImagingTypicalColors(const std::vector<QRgb>& samples, int count)
{
    if (samples.empty() || count < 1)
        return {};
    cv::Mat rgb(int(samples.size()), 1, CV_8UC3);
    for (size_t i = 0; i < samples.size(); ++i) {
        auto* p = rgb.ptr<uchar>(int(i));
        p[0] = uchar(qRed(samples[i]));
        p[1] = uchar(qGreen(samples[i]));
        p[2] = uchar(qBlue(samples[i]));
    }
    cv::Mat lab8;
    cv::cvtColor(rgb, lab8, cv::COLOR_RGB2Lab);
    // k-means needs floating-point input with one sample per row.
    cv::Mat lab(lab8.rows, 3, CV_32F);
    for (int i = 0; i < lab8.rows; ++i) {
        const Lab c = labFrom8Bit(lab8.ptr<uchar>(i));
        lab.at<float>(i, 0) = c.l;
        lab.at<float>(i, 1) = c.a;
        lab.at<float>(i, 2) = c.b;
    }
    // k-means rejects more clusters than samples, so two samples with a count of 5 give two
    // colours.
    const int k = std::min(count, lab.rows);
    cv::Mat assignments, centres;
    // The starting centres are drawn at random; a fixed seed just before the call makes the same
    // samples give the same colours every time.
    cv::setRNGSeed(1);
    cv::kmeans(lab, k, assignments, cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.5), 1,
               cv::KMEANS_PP_CENTERS, centres);
    std::vector<ECSegmentationLab> centreColors;
    for (int i = 0; i < centres.rows; ++i)
        centreColors.push_back({ centres.at<float>(i, 0), centres.at<float>(i, 1), centres.at<float>(i, 2) });
    return centreColors;
}

// Moves the mask's edge by the given number of pixels, outwards or inwards. Values of 128 and
// above count as visible. Pixels beyond reach keep their value, including intermediate greys.
QImage ecImagingGrownMask(const QImage& input, int pixels, bool grow)
{
    QImage mask = input;
    cv::Mat m = matOf(mask);
    cv::Mat source;
    // Distance of every pixel of the side that changes to the nearest pixel of the other side.
    if (grow)
        cv::compare(m, 128, source, cv::CMP_LT); // hidden = non-zero
    else
        cv::compare(m, 128, source, cv::CMP_GE); // visible = non-zero
    cv::Mat distance;
    // The transform measures from each non-zero pixel to the nearest zero one, which is why the
    // side that changes was made non-zero. Distances are complete before the mask is written, so
    // changed pixels cannot spread further.
    cv::distanceTransform(source, distance, cv::DIST_L2, cv::DIST_MASK_5);
    // The half pixel lets diagonals through: for 1 pixel the limit is 1.5, so direct neighbours
    // (1.0) and diagonal ones (1.4) change, while those two away (2.0) do not. For 0 nothing
    // changes.
    const float limit = float(pixels) + 0.5f;
    for (int y = 0; y < m.rows; ++y) {
        const float* dist = distance.ptr<float>(y);
        const uchar* src = source.ptr<uchar>(y);
        uchar* row = m.ptr<uchar>(y);
        for (int x = 0; x < m.cols; ++x)
            if (src[x] && dist[x] <= limit)
                row[x] = grow ? 255 : 0;
    }
    return mask;
}
