// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECStripRenderer.h"

#include "core/export/writers/ECJPEGStreamWriter.h"
#include "core/export/writers/ECJPEGWriter.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/export/writers/ECPNGWriter.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

namespace {

// Box-filters a supersampled tile into the strip at column x.
void downsampleInto(const QImage &tile, int factor, QImage &strip, int x, int width, int rows)
{
    const int samples = factor * factor;
    for (int y = 0; y < rows; ++y) {
        QRgb *out = reinterpret_cast<QRgb *>(strip.scanLine(y)) + x;
        for (int column = 0; column < width; ++column) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const QRgb *in = reinterpret_cast<const QRgb *>(tile.constScanLine(y * factor + sy)) + column * factor;
                for (int sx = 0; sx < factor; ++sx) {
                    a += qAlpha(in[sx]);
                    r += qRed(in[sx]);
                    g += qGreen(in[sx]);
                    b += qBlue(in[sx]);
                }
            }
            const int half = samples / 2;
            out[column] = qRgba((r + half) / samples, (g + half) / samples, (b + half) / samples, (a + half) / samples);
        }
    }
}

} // namespace

QString ECStripRenderer::cancelledReason() { return QStringLiteral("The export was cancelled."); }

QSize ECStripRenderer::clampedSize(const QSizeF &requested)
{
    const qreal w = requested.width();
    const qreal h = requested.height();
    if (!qIsFinite(w) || !qIsFinite(h) || !(w > 0) || !(h > 0))
        return {};
    const qreal limit = ECWriterSupport::maximumPixelSide;
    const qreal scale = qMin(1.0, limit / qMax(w, h));
    return QSize(qBound(1, qRound(w * scale), int(limit)), qBound(1, qRound(h * scale), int(limit)));
}

bool ECStripRenderer::renderStrips(const QSize &size, const PaintCallback &paint, const StripConsumer &consumer,
                                   QString *errorMessage)
{
    return renderStrips(size, paint, consumer, Options(), errorMessage);
}

bool ECStripRenderer::renderStrips(const QSize &size, const PaintCallback &paint, const StripConsumer &consumer,
                                   const Options &options, QString *errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(errorMessage, QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                                                       .arg(size.width()).arg(size.height()).arg(ECWriterSupport::maximumPixelSide));
    const int factor = qBound(1, options.supersampling, 8);
    const int tileSide = qBound(16, options.maximumTileSide, ECWriterSupport::maximumPixelSide);
    const qsizetype budget = qMax<qsizetype>(options.maximumStripBytes, 1 << 20);

    // Columns so that no rendered tile is wider than the limit.
    const int tileWidth = qMin(size.width(), tileSide / factor);
    // Without supersampling a strip of the full width is drawn into directly: no tile, no copy,
    // and twice the rows fit the budget (fewer passes over the drawing).
    const bool direct = factor == 1 && tileWidth == size.width();
    // Rows per strip: the strip itself plus one supersampled tile within the budget.
    const qsizetype bytesPerRow = qsizetype(size.width()) * 4 + (direct ? 0 : qsizetype(tileWidth) * factor * factor * 4);
    const int rowsPerStrip = int(qBound<qsizetype>(1, budget / bytesPerRow, qsizetype(qMin(size.height(), tileSide / factor))));

    // One strip and one tile serve all strips, so memory does not churn.
    QImage strip(size.width(), rowsPerStrip, QImage::Format_ARGB32_Premultiplied);
    QImage tile;
    if (!direct)
        tile = QImage(tileWidth * factor, rowsPerStrip * factor, QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull() || (!direct && tile.isNull()))
        return ECWriterSupport::fail(errorMessage, QStringLiteral("There is not enough memory to render the image."));
    for (int top = 0; top < size.height(); top += rowsPerStrip) {
        const int rows = qMin(rowsPerStrip, size.height() - top);
        if (direct) {
            if (options.cancelled && options.cancelled->load())
                return ECWriterSupport::fail(errorMessage, cancelledReason());
            strip.fill(Qt::transparent);
            QPainter painter(&strip);
            painter.setClipRect(QRect(0, 0, size.width(), rows));
            painter.translate(0, -top);
            if (paint)
                paint(&painter, QRectF(0, top, size.width(), rows));
        }
        for (int left = 0; !direct && left < size.width(); left += tileWidth) {
            if (options.cancelled && options.cancelled->load())
                return ECWriterSupport::fail(errorMessage, cancelledReason());
            const int width = qMin(tileWidth, size.width() - left);
            tile.fill(Qt::transparent);
            const QRectF region(left, top, width, rows);
            {
                QPainter painter(&tile);
                painter.setClipRect(QRect(0, 0, width * factor, rows * factor));
                painter.scale(factor, factor);
                painter.translate(-left, -top);
                if (paint)
                    paint(&painter, region);
            }
            if (factor == 1) {
                const qsizetype bytes = qsizetype(width) * 4;
                for (int y = 0; y < rows; ++y)
                    memcpy(strip.scanLine(y) + qsizetype(left) * 4, tile.constScanLine(y), size_t(bytes));
            } else {
                downsampleInto(tile, factor, strip, left, width, rows);
            }
        }
        // The last strip may be shorter: hand out a view of its rows without copying.
        const QImage finished = rows == rowsPerStrip
            ? strip
            : QImage(strip.constBits(), strip.width(), rows, strip.bytesPerLine(), strip.format());
        if (!consumer(finished, top))
            return false;
    }
    return true;
}

QImage ECStripRenderer::renderImage(const QSize &size, const PaintCallback &paint, const Options &options,
                                    QString *errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size)) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                                                .arg(size.width()).arg(size.height()).arg(ECWriterSupport::maximumPixelSide));
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("There is not enough memory for an image of %1 × %2 pixels.")
                                                .arg(size.width()).arg(size.height()));
        return {};
    }
    const bool done = renderStrips(size, paint, [&image](const QImage &strip, int top) {
        const qsizetype rowBytes = qsizetype(strip.width()) * 4;
        for (int y = 0; y < strip.height(); ++y)
            memcpy(image.scanLine(top + y), strip.constScanLine(y), size_t(rowBytes));
        return true;
    }, options, errorMessage);
    return done ? image : QImage();
}

bool ECStripRenderer::renderToPNG(const QString &path, const QSize &size, qreal dpi, const PaintCallback &paint,
                                  const Options &options, QString *errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(errorMessage, QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                                                       .arg(size.width()).arg(size.height()).arg(ECWriterSupport::maximumPixelSide));
    if (!ECPNGStreamWriter::isAvailable()) {
        // Without a streaming compressor the image is made whole; the size is within the limit.
        const QImage image = renderImage(size, paint, options, errorMessage);
        return !image.isNull() && ECPNGWriter::writeImage(image, path, dpi, errorMessage);
    }
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    ECPNGStreamWriter writer(&file, size, dpi);
    const bool written = writer.begin(errorMessage)
        && renderStrips(size, paint, [&](const QImage &strip, int) { return writer.appendRows(strip, errorMessage); },
                        options, errorMessage)
        && writer.finish(errorMessage);
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}

bool ECStripRenderer::renderToJPEG(const QString &path, const QSize &size, qreal compression, qreal dpi,
                                   const PaintCallback &paint, const Options &options, QString *errorMessage)
{
    if (!ECWriterSupport::isSizeAllowed(size))
        return ECWriterSupport::fail(errorMessage, QStringLiteral("An image of %1 × %2 pixels cannot be made; no side may exceed %3 pixels.")
                                                       .arg(size.width()).arg(size.height()).arg(ECWriterSupport::maximumPixelSide));
    if (!ECJPEGStreamWriter::isAvailable()) {
        const QImage image = renderImage(size, paint, options, errorMessage);
        return !image.isNull() && ECJPEGWriter::writeImage(image, path, compression, dpi, errorMessage);
    }
    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    ECJPEGStreamWriter writer(&file, size, compression, dpi);
    const bool written = writer.begin(errorMessage)
        && renderStrips(size, paint, [&](const QImage &strip, int) { return writer.appendRows(strip, errorMessage); },
                        options, errorMessage)
        && writer.finish(errorMessage);
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
