// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECWriterSupport.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

class QImage;
class QPainter;

// Renders large images region by region so that no rendered tile has a side over the pixel
// limit and memory stays bounded whatever the size and the supersampling factor.
//
// The paint callback draws the whole picture in output pixel coordinates; the painter is set up
// so that only `region` (in output pixels) lands in the tile, and the callback may skip whatever
// lies outside it. Tiles start transparent.
class ECStripRenderer {
public:
    using PaintCallback = std::function<void(QPainter* painter, const QRectF& region)>;
    // Receives each finished strip (premultiplied ARGB, the full output width) and its first row.
    using StripConsumer = std::function<bool(const QImage& strip, int top)>;

    struct Options {
        int supersampling = 1; // 1..8 samples per output pixel and side
        qsizetype maximumStripBytes = 64 << 20; // the budget of one strip and its tiles
        int maximumTileSide = ECWriterSupport::maximumPixelSide;
        // Checked before every tile: once true, rendering stops and fails with a reason.
        const std::atomic_bool* cancelled = nullptr;
        // Strips drawn at once on worker threads (1: on the calling thread only). With more,
        // the paint callback must be safe to call concurrently; strips still reach the
        // consumer in order, on the calling thread, while later strips are being drawn.
        int threads = 1;
    };

    // A thread count for exports: the machine's cores, within reason.
    static int defaultThreadCount();

    // The reason a cancelled render gives.
    static QString cancelledReason();

    // The requested size scaled down, keeping its proportions, so that no side exceeds the
    // limit; an empty size for unusable requests (zero, negative, not finite).
    static QSize clampedSize(const QSizeF& requested);

    // Calls the consumer for every strip from top to bottom; stops with false when it does.
    static bool renderStrips(const QSize& size, const PaintCallback& paint, const StripConsumer& consumer,
                             const Options& options, QString* errorMessage = nullptr);
    static bool renderStrips(const QSize& size, const PaintCallback& paint, const StripConsumer& consumer,
                             QString* errorMessage = nullptr);

    // The whole image (premultiplied ARGB); null with a reason for sizes over the limit or
    // when memory is short.
    static QImage renderImage(const QSize& size, const PaintCallback& paint, const Options& options,
                              QString* errorMessage = nullptr);

    // Streams the strips into a PNG file (atomically); the image never exists as a whole.
    static bool renderToPNG(const QString& path, const QSize& size, qreal dpi, const PaintCallback& paint,
                            const Options& options, QString* errorMessage = nullptr);
    // The same for JPEG, flattened on white with the quality of the compression factor.
    static bool renderToJPEG(const QString& path, const QSize& size, qreal compression, qreal dpi,
                             const PaintCallback& paint, const Options& options, QString* errorMessage = nullptr);
};
