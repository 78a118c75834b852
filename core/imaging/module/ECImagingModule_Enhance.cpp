// SPDX-License-Identifier: GPL-3.0-or-later
// Enhancing: denoising in tiles, enlarging and sharpening.
#include "core/imaging/module/ECImagingKernels.h"

#include "core/imaging/ECImageEnhanceController.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace {

struct Cancelled { };

// Filter strength h by level; template 7 and search window 21 throughout.
float denoiseStrength(int level)
{
    static constexpr float strengths[] = { 0.f, 3.f, 6.f, 10.f };
    return strengths[std::clamp(level, 0, 3)];
}

// The pool the denoise tiles of every run share. It lives as long as the program, so tiles
// of a cancelled run may finish on their own while the next run starts.
QThreadPool& denoisePool()
{
    static QThreadPool pool;
    return pool;
}

cv::Mat denoiseInTiles(const cv::Mat& bgr, int level, const std::function<bool(double)>& step)
{
    const int tile = ECImageEnhanceController::DenoiseTileSize;
    // A constant, read in the tiles without being captured.
    constexpr int overlap = ECImageEnhanceController::DenoiseTileOverlap;
    const float h = denoiseStrength(level);
    const int columns = (bgr.cols + tile - 1) / tile;
    const int rows = (bgr.rows + tile - 1) / tile;
    const int total = columns * rows;
    // What the tiles share, kept alive by any tile still running after the run gave up.
    struct Shared {
        cv::Mat input;
        cv::Mat output;
        QMutex mutex;
        QWaitCondition finished;
        int ended = 0;
        int done = 0;
        bool stopped = false;
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    shared->input = bgr;
    shared->output.create(bgr.size(), bgr.type());
    // Tiles run side by side, as many at once as the global pool allows: each writes only its
    // own inner rectangle of the output and is filtered alone from the same input, so the
    // result is the same in any order and on any number of threads.
    QThreadPool& pool = denoisePool();
    pool.setMaxThreadCount(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    for (int index = 0; index < total; ++index) {
        pool.start([shared, index, columns, tile, h] {
            cv::Mat filtered;
            cv::Rect inner, outer;
            std::exception_ptr failure;
            bool skip = false;
            {
                const QMutexLocker lock(&shared->mutex);
                skip = shared->stopped;
            }
            if (!skip) {
                try {
                    const int tx = index % columns;
                    const int ty = index / columns;
                    const cv::Mat& input = shared->input;
                    inner = cv::Rect(tx * tile, ty * tile, std::min(tile, input.cols - tx * tile),
                                     std::min(tile, input.rows - ty * tile));
                    // The overlap gives every pixel of the inner rectangle its full
                    // neighbourhood, so no seams show between tiles.
                    outer = cv::Rect(inner.x - overlap, inner.y - overlap, inner.width + 2 * overlap,
                                     inner.height + 2 * overlap)
                        & cv::Rect(0, 0, input.cols, input.rows);
                    cv::fastNlMeansDenoisingColored(input(outer), filtered, h, h, 7, 21);
                    filtered(cv::Rect(inner.x - outer.x, inner.y - outer.y, inner.width, inner.height))
                        .copyTo(shared->output(inner));
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            const QMutexLocker lock(&shared->mutex);
            if (failure && !shared->failure)
                shared->failure = failure;
            if (!skip && !failure)
                ++shared->done;
            ++shared->ended;
            shared->finished.wakeAll();
        });
    }
    // Progress is reported here, on the run's own thread; a refusal gives up at once: tiles
    // already begun finish unseen, the others are skipped.
    QMutexLocker lock(&shared->mutex);
    int reported = 0;
    for (;;) {
        if (shared->failure) {
            shared->stopped = true;
            std::rethrow_exception(shared->failure);
        }
        while (reported < shared->done) {
            ++reported;
            lock.unlock();
            const bool goOn = step(double(reported) / total);
            lock.relock();
            if (!goOn) {
                shared->stopped = true;
                throw Cancelled();
            }
        }
        if (shared->ended == total && reported == shared->done)
            break;
        // A tile takes a while: asked again meanwhile, so that a cancelled run ends within
        // moments rather than when the next tile is done.
        if (!shared->finished.wait(&shared->mutex, QDeadlineTimer(50)) && shared->done == reported) {
            lock.unlock();
            const bool goOn = step(double(reported) / total);
            lock.relock();
            if (!goOn) {
                shared->stopped = true;
                throw Cancelled();
            }
        }
    }
    return shared->output;
}

cv::Mat upscaleAndSharpen(const cv::Mat& bgr, int k)
{
    cv::Mat up;
    cv::resize(bgr, up, cv::Size(bgr.cols * k, bgr.rows * k), 0, 0, cv::INTER_LANCZOS4);

    // Each output pixel stays within the range of the source pixels around it: this removes
    // Lanczos ringing and any overshoot the sharpening would add (no halos).
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::Mat lo, hi;
    cv::erode(bgr, lo, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::dilate(bgr, hi, kernel, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);

    cv::Mat blurred;
    cv::GaussianBlur(up, blurred, cv::Size(0, 0), 0.5 * k);
    // Sharpening weighted by the local edge strength, so flat areas and their noise stay.
    cv::Mat grey, gx, gy;
    cv::cvtColor(up, grey, cv::COLOR_BGR2GRAY);
    cv::Sobel(grey, gx, CV_16S, 1, 0, 3);
    cv::Sobel(grey, gy, CV_16S, 0, 1, 3);

    constexpr float amount = 1.2f;
    constexpr float edgeScale = 1.0f / 200.0f; // |gx| + |gy| of a clear edge
    cv::Mat out(up.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, up.rows), [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            const cv::Vec3b* u = up.ptr<cv::Vec3b>(y);
            const cv::Vec3b* b = blurred.ptr<cv::Vec3b>(y);
            const short* dx = gx.ptr<short>(y);
            const short* dy = gy.ptr<short>(y);
            const cv::Vec3b* l = lo.ptr<cv::Vec3b>(y / k);
            const cv::Vec3b* h = hi.ptr<cv::Vec3b>(y / k);
            cv::Vec3b* o = out.ptr<cv::Vec3b>(y);
            for (int x = 0; x < up.cols; ++x) {
                const float w = amount * std::min(1.0f, float(std::abs(dx[x]) + std::abs(dy[x])) * edgeScale);
                const int sx = x / k;
                for (int c = 0; c < 3; ++c) {
                    const float v = u[x][c] + w * (float(u[x][c]) - float(b[x][c]));
                    o[x][c] = uchar(std::clamp(std::lround(v), long(l[sx][c]), long(h[sx][c])));
                }
            }
        }
    });
    return out;
}

} // namespace
QImage ecImagingEnhancedImage(const QImage& image, int scale, int denoise, const std::function<bool(double)>& progress,
                              QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return fail(QStringLiteral("the image has no pixels"));
    scale = std::clamp(scale, 1, ECImageEnhanceController::MaximumScale);
    denoise = std::clamp(denoise, 0, 3);
    if (scale < 2 && denoise < 1)
        return image.copy();
    if (scale > ECImageEnhanceController::maximumScaleForSize(image.size()))
        return fail(QStringLiteral("enlarging %1 × %2 pixels by %3 exceeds the size limit")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(scale));

    const auto report = [&](double value) { return !progress || progress(std::clamp(value, 0.0, 1.0)); };
    try {
        // Straight alpha: filtering premultiplied colours would darken soft edges.
        QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull())
            return fail(QStringLiteral("the image's pixels cannot be read"));
        const bool hasAlpha = argb.hasAlphaChannel() && image.hasAlphaChannel();
        cv::Mat bgra(argb.height(), argb.width(), CV_8UC4, argb.bits(), size_t(argb.bytesPerLine()));
        cv::Mat bgr, alpha;
        cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
        if (hasAlpha)
            cv::extractChannel(bgra, alpha, 3);

        const double denoiseShare = denoise >= 1 ? (scale >= 2 ? 0.8 : 1.0) : 0.0;
        if (!report(0.0))
            throw Cancelled();
        if (denoise >= 1)
            bgr = denoiseInTiles(bgr, denoise, [&](double f) { return report(f * denoiseShare); });
        if (scale >= 2) {
            bgr = upscaleAndSharpen(bgr, scale);
            if (hasAlpha) {
                cv::Mat a;
                cv::resize(alpha, a, bgr.size(), 0, 0, cv::INTER_LANCZOS4);
                alpha = a;
            }
        }
        if (!report(1.0))
            throw Cancelled();

        QImage out(bgr.cols, bgr.rows, QImage::Format_ARGB32);
        if (out.isNull())
            return fail(QStringLiteral("not enough memory for %1 × %2 pixels").arg(bgr.cols).arg(bgr.rows));
        cv::Mat outMat(out.height(), out.width(), CV_8UC4, out.bits(), size_t(out.bytesPerLine()));
        if (hasAlpha) {
            std::vector<cv::Mat> channels;
            cv::split(bgr, channels);
            channels.push_back(alpha);
            cv::merge(channels, outMat);
        } else {
            cv::cvtColor(bgr, outMat, cv::COLOR_BGR2BGRA);
        }
        if (!hasAlpha)
            return out.convertToFormat(QImage::Format_RGB32);
        return out;
    } catch (const Cancelled&) {
        return fail(QString());

    } catch (const cv::Exception& e) {
        return fail(QStringLiteral("image processing failed: %1").arg(QString::fromStdString(e.msg)));
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("not enough memory"));
    }
}
