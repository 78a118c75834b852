// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECStripRenderer.h"

#include "core/export/writers/ECJPEGStreamWriter.h"
#include "core/export/writers/ECJPEGWriter.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/export/writers/ECPNGWriter.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <future>
#include <memory>
#include <vector>

namespace {

// Box-filters a supersampled tile into the strip at column x.
void downsampleInto(const QImage& tile, int factor, QImage& strip, int x, int width, int rows)
{
    // Sums stay small enough for int: at the largest factor used here, 8, a channel adds up to 64
    // × 255 = 16320.
    const int samples = factor * factor;
    for (int y = 0; y < rows; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(strip.scanLine(y)) + x;
        for (int column = 0; column < width; ++column) {
            // The pixels are premultiplied, so the four channels can be averaged independently: a
            // transparent sample adds nothing to the colour sums and cannot tint an edge.
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const QRgb* in = reinterpret_cast<const QRgb*>(tile.constScanLine(y * factor + sy)) + column * factor;
                for (int sx = 0; sx < factor; ++sx) {
                    a += qAlpha(in[sx]);
                    r += qRed(in[sx]);
                    g += qGreen(in[sx]);
                    b += qBlue(in[sx]);
                }
            }
            // Adding half the divisor rounds to nearest instead of down. With factor 2 and alphas
            // 255, 255, 0, 0 the sum is 510, and (510 + 2) / 4 gives 128.
            const int half = samples / 2;
            out[column] = qRgba((r + half) / samples, (g + half) / samples, (b + half) / samples, (a + half) / samples);
        }
    }
}

} // namespace

QString ECStripRenderer::cancelledReason() { return QStringLiteral("The export was cancelled."); }

// Shrinks an oversized request to the pixel limit by one common scale, so the proportions hold up
// to rounding: twice the limit by the limit becomes the limit by half of it. NaN, infinite, zero
// or negative sides give an invalid QSize.
QSize ECStripRenderer::clampedSize(const QSizeF& requested)
{
    const qreal w = requested.width();
    const qreal h = requested.height();
    if (!qIsFinite(w) || !qIsFinite(h) || !(w > 0) || !(h > 0))
        return {};
    const qreal limit = ECWriterSupport::maximumPixelSide;
    // Capped at 1, so a size that already fits is never enlarged.
    const qreal scale = qMin(1.0, limit / qMax(w, h));
    // The lower bound of 1 matters for very thin or tiny requests, where rounding would otherwise
    // give a side of 0.
    return QSize(qBound(1, qRound(w * scale), int(limit)), qBound(1, qRound(h * scale), int(limit)));
}

bool ECStripRenderer::renderStrips(const QSize& size, const PaintCallback& paint, const StripConsumer& consumer,
                                   QString* errorMessage)
{
    return renderStrips(size, paint, consumer, Options(), errorMessage);
}

namespace {

struct StripLayout {
    // Samples along each side of an output pixel; the tile is this many times larger than its
    // region in both directions.
    int factor = 1;
    // Counted in output pixels; the tile image itself is tileWidth × factor pixels wide.
    int tileWidth = 0;
    bool direct = true;
    int rowsPerStrip = 1;
};

// Draws one strip (rows from top) into strip, through tile when supersampled or too wide;
// false when cancelled.
bool drawStrip(const QSize& size, const StripLayout& layout, const ECStripRenderer::PaintCallback& paint,
               const std::atomic_bool* cancelled, int top, int rows, QImage& strip, QImage& tile)
{
    // The strip and tile buffers are reused, so both routes below clear what they draw into first.
    // Cancellation is looked at once per strip when drawing directly and once per tile otherwise;
    // a paint callback already running is not interrupted.
    const int factor = layout.factor;
    if (layout.direct) {
        if (cancelled && cancelled->load())
            return false;
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        // Set before the translation, so the clip is in strip pixels. It keeps a short last strip
        // from being painted below its own rows.
        painter.setClipRect(QRect(0, 0, size.width(), rows));
        // Moves canvas row top to strip row 0: with top at 256, canvas row 300 lands on row 44.
        painter.translate(0, -top);
        if (paint)
            paint(&painter, QRectF(0, top, size.width(), rows));
        return true;
    }
    for (int left = 0; left < size.width(); left += layout.tileWidth) {
        if (cancelled && cancelled->load())
            return false;
        // The rightmost tile may be narrower than the buffer; only this width is painted and
        // copied out.
        const int width = qMin(layout.tileWidth, size.width() - left);
        tile.fill(Qt::transparent);
        const QRectF region(left, top, width, rows);
        {
            // The inner scope ends the painter before the tile's pixels are read below.
            QPainter painter(&tile);
            painter.setClipRect(QRect(0, 0, width * factor, rows * factor));
            // Scale comes before translate so that the offsets count output pixels. With factor 2
            // and left at 100, canvas x 103 maps to (103 - 100) × 2 = 6.
            painter.scale(factor, factor);
            painter.translate(-left, -top);
            if (paint)
                paint(&painter, region);
        }
        // Without supersampling, tiles exist only because the canvas is too wide, so their rows
        // are copied unchanged at 4 bytes per pixel.
        if (factor == 1) {
            const qsizetype bytes = qsizetype(width) * 4;
            for (int y = 0; y < rows; ++y)
                memcpy(strip.scanLine(y) + qsizetype(left) * 4, tile.constScanLine(y), size_t(bytes));
        } else {
            downsampleInto(tile, factor, strip, left, width, rows);
        }
    }
    return true;
}

// The last strip may be shorter: a view of its rows without copying.
QImage finishedRows(const QImage& strip, int rows)
{
    // The shorter view does not own its pixels: it is valid only while strip lives and is not
    // redrawn, so a consumer has to finish with the rows before it returns.
    return rows == strip.height()
        ? strip
        : QImage(strip.constBits(), strip.width(), rows, strip.bytesPerLine(), strip.format());
}

} // namespace

int ECStripRenderer::defaultThreadCount() { return qBound(1, QThread::idealThreadCount(), 8); }

// Splits the canvas into horizontal strips, draws them and hands them to consumer from top to
// bottom, in the calling thread. With more than one thread, paint runs on pool threads and for
// several strips at once, so it must tolerate concurrent calls. The result is false on a refused
// size, failed allocation, cancellation or a consumer returning false.
bool ECStripRenderer::renderStrips(const QSize& size, const PaintCallback& paint, const StripConsumer& consumer,
                                   const Options& options, QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(
            errorMessage,
            QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                .arg(size.width())
                .arg(size.height())
                .arg(ECWriterSupport::maximumPixelSide));
    StripLayout layout;
    layout.factor = qBound(1, options.supersampling, 8);
    const int factor = layout.factor;
    // At least 16 with a factor of at most 8 keeps tileSide / factor at 2 or more, so neither the
    // tile width nor the row limit can drop to zero.
    const int tileSide = qBound(16, options.maximumTileSide, ECWriterSupport::maximumPixelSide);
    const qsizetype budget = qMax<qsizetype>(options.maximumStripBytes, 1 << 20);
    const int threads = qBound(1, options.threads, 64);

    // Columns so that no rendered tile is wider than the limit.
    layout.tileWidth = qMin(size.width(), tileSide / factor);
    // Without supersampling a strip of the full width is drawn into directly: no tile, no copy,
    // and twice the rows fit the budget (fewer passes over the drawing).
    layout.direct = factor == 1 && layout.tileWidth == size.width();
    // Rows per strip: the strip itself plus one supersampled tile within the budget, shared by
    // every strip in flight.
    const int inFlight = threads == 1 ? 1 : threads + 2;
    // One output row costs its strip row plus factor tile rows, each factor times as wide. At
    // width 1000 and factor 2, in one tile, that is 4000 + 16000 = 20000 bytes.
    const qsizetype bytesPerRow
        = qsizetype(size.width()) * 4 + (layout.direct ? 0 : qsizetype(layout.tileWidth) * factor * factor * 4);
    // With 20000 bytes per row, one strip in flight and a budget of 1048576 bytes this gives 52
    // rows. At least one row is kept even when it exceeds the budget, and the upper bound keeps
    // the tile's height within tileSide.
    int rowsPerStrip
        = int(qBound<qsizetype>(1, budget / inFlight / bytesPerRow, qsizetype(qMin(size.height(), tileSide / factor))));
    // Enough strips to keep every thread busy and to overlap drawing with the consumer.
    if (threads > 1)
        rowsPerStrip = qMin(rowsPerStrip, qMax(16, (size.height() + threads * 4 - 1) / (threads * 4)));
    layout.rowsPerStrip = rowsPerStrip;
    // Rounds up so the remainder gets its own strip. For height 1000 and 4 threads the cap above
    // is 63 rows, which, if the budget allows it, makes 16 strips, the last with 55 rows.
    const int stripCount = (size.height() + rowsPerStrip - 1) / rowsPerStrip;

    if (threads == 1 || stripCount == 1) {
        // One strip and one tile serve all strips, so memory does not churn.
        QImage strip(size.width(), rowsPerStrip, QImage::Format_ARGB32_Premultiplied);
        QImage tile;
        if (!layout.direct)
            tile = QImage(layout.tileWidth * factor, rowsPerStrip * factor, QImage::Format_ARGB32_Premultiplied);
        if (strip.isNull() || (!layout.direct && tile.isNull()))
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("There is not enough memory to render the image."));
        for (int top = 0; top < size.height(); top += rowsPerStrip) {
            const int rows = qMin(rowsPerStrip, size.height() - top);
            // drawStrip returns false only on cancellation, hence the fixed reason.
            if (!drawStrip(size, layout, paint, options.cancelled, top, rows, strip, tile))
                return ECWriterSupport::fail(errorMessage, cancelledReason());
            // No message is set here, so one left by the consumer stands.
            if (!consumer(finishedRows(strip, rows), top))
                return false;
        }
        return true;
    }

    // Each slot owns its strip and tile; a slot is drawn again once its strip was consumed.
    struct Slot {
        QImage strip;
        QImage tile;
        // Gives true once the strip is drawn and false if it was skipped or cancelled. Each
        // scheduling replaces it, since get() may be called only once per future.
        std::future<bool> drawn;
    };
    const int slotCount = qMin(inFlight, stripCount);
    // Must not be resized after this: queued tasks hold pointers to the strips and tiles inside
    // it.
    std::vector<Slot> pending(static_cast<size_t>(slotCount));
    for (Slot& slot : pending) {
        // All buffers are allocated before any task starts, so a failure can return with nothing
        // running.
        slot.strip = QImage(size.width(), rowsPerStrip, QImage::Format_ARGB32_Premultiplied);
        if (!layout.direct)
            slot.tile = QImage(layout.tileWidth * factor, rowsPerStrip * factor, QImage::Format_ARGB32_Premultiplied);
        if (slot.strip.isNull() || (!layout.direct && slot.tile.isNull()))
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("There is not enough memory to render the image."));
    }
    // Raised when the render stops early, so queued strips are skipped.
    std::atomic_bool stopped { false };
    // Declared after the slots and the stop flag, so it is destroyed before them, and its
    // destructor waits for running tasks.
    QThreadPool pool;
    pool.setMaxThreadCount(qMin(threads, slotCount));
    // Queues strip index into slot index % slotCount. The strip that used the slot before must
    // already be consumed, because drawing overwrites its buffer.
    const auto schedule = [&](int index) {
        Slot& slot = pending[size_t(index % slotCount)];
        // A promise can only be moved, while the task is stored in a copyable function object, so
        // it is shared through a pointer.
        auto promise = std::make_shared<std::promise<bool>>();
        slot.drawn = promise->get_future();
        const int top = index * rowsPerStrip;
        const int rows = qMin(rowsPerStrip, size.height() - top);
        // The strip's position and buffer pointers are captured by value because they are locals
        // of this call, which returns before the task may run. The rest is referenced and outlives
        // the pool's work.
        pool.start([&, promise, top, rows, strip = &slot.strip, tile = &slot.tile] {
            const bool cancelled = stopped.load() || (options.cancelled && options.cancelled->load());
            // A skipped strip still sets a value, so the loop waiting on it gets false instead of
            // blocking.
            promise->set_value(!cancelled
                               && drawStrip(size, layout, paint, options.cancelled, top, rows, *strip, *tile));
        });
    };
    // Has to run before an early return. Queued strips are skipped, but one being drawn does not
    // look at stopped and is waited for.
    const auto finishAll = [&] {
        stopped = true;
        pool.waitForDone();
    };
    for (int index = 0; index < slotCount; ++index)
        schedule(index);
    for (int index = 0; index < stripCount; ++index) {
        Slot& slot = pending[size_t(index % slotCount)];
        // Blocks until this particular strip is ready, so strips reach the consumer in order even
        // when later ones finish first.
        if (!slot.drawn.get()) {
            finishAll();
            return ECWriterSupport::fail(errorMessage, cancelledReason());
        }
        const int top = index * rowsPerStrip;
        const int rows = qMin(rowsPerStrip, size.height() - top);
        if (!consumer(finishedRows(slot.strip, rows), top)) {
            finishAll();
            return false;
        }
        // The slot just consumed is free again: with 6 slots, strip 6 reuses the slot of strip 0.
        if (index + slotCount < stripCount)
            schedule(index + slotCount);
    }
    pool.waitForDone();
    return true;
}

// Renders through renderStrips and gathers the strips in one image, so the whole canvas is held in
// memory beside the strip buffers. Returns a null image on failure or cancellation, never a partly
// filled one.
QImage ECStripRenderer::renderImage(const QSize& size, const PaintCallback& paint, const Options& options,
                                    QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size)) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(ECWriterSupport::maximumPixelSide));
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        ECWriterSupport::fail(errorMessage,
                              QStringLiteral("There is not enough memory for an image of %1 × %2 pixels.")
                                  .arg(size.width())
                                  .arg(size.height()));
        return {};
    }
    const bool done = renderStrips(
        size, paint,
        [&image](const QImage& strip, int top) {
            // Both images have the same 4-byte format, so rows copy directly; going row by row
            // makes no assumption about line padding.
            const qsizetype rowBytes = qsizetype(strip.width()) * 4;
            for (int y = 0; y < strip.height(); ++y)
                memcpy(image.scanLine(top + y), strip.constScanLine(y), size_t(rowBytes));
            return true;
        },
        options, errorMessage);
    return done ? image : QImage();
}

bool ECStripRenderer::renderToPNG(const QString& path, const QSize& size, qreal dpi, const PaintCallback& paint,
                                  const Options& options, QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(
            errorMessage,
            QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                .arg(size.width())
                .arg(size.height())
                .arg(ECWriterSupport::maximumPixelSide));
    if (!ECPNGStreamWriter::isAvailable()) {
        // Without a streaming compressor the image is made whole; the size is within the limit.
        const QImage image = renderImage(size, paint, options, errorMessage);
        return !image.isNull() && ECPNGWriter::writeImage(image, path, dpi, errorMessage);
    }
    // QSaveFile writes to a temporary file, so an existing file at path stays untouched until the
    // commit.
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    ECPNGStreamWriter writer(&file, size, dpi);
    // The writer needs begin, then the rows, then finish; the first failure skips the rest. The
    // strip offset can be ignored because strips arrive in order without gaps.
    const bool written
        = writer.begin(errorMessage)
        && renderStrips(
              size, paint, [&](const QImage& strip, int) { return writer.appendRows(strip, errorMessage); }, options,
              errorMessage)
        && writer.finish(errorMessage);
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}

// Follows the same route as renderToPNG, with compression handed to the JPEG writer: rows are
// streamed into a temporary file, or the image is made whole when streaming is unavailable.
bool ECStripRenderer::renderToJPEG(const QString& path, const QSize& size, qreal compression, qreal dpi,
                                   const PaintCallback& paint, const Options& options, QString* errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(
            errorMessage,
            QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                .arg(size.width())
                .arg(size.height())
                .arg(ECWriterSupport::maximumPixelSide));
    if (!ECJPEGStreamWriter::isAvailable()) {
        const QImage image = renderImage(size, paint, options, errorMessage);
        return !image.isNull() && ECJPEGWriter::writeImage(image, path, compression, dpi, errorMessage);
    }
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    ECJPEGStreamWriter writer(&file, size, compression, dpi);
    const bool written
        = writer.begin(errorMessage)
        && renderStrips(
              size, paint, [&](const QImage& strip, int) { return writer.appendRows(strip, errorMessage); }, options,
              errorMessage)
        && writer.finish(errorMessage);
    if (!written) {
        // Discards the partial output after a failure or cancellation, leaving any earlier file in
        // place.
        file.cancelWriting();
        return false;
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
