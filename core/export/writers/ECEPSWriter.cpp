// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECEPSWriter.h"

#include "core/export/writers/ECEPSPaintDevice.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

namespace {

// An opaque colour: translucent backgrounds are put on white, invalid ones become white.
QColor opaqueBackground(const QColor& color)
{
    if (!color.isValid())
        return Qt::white;
    const QColor rgb = color.toRgb();
    const qreal a = rgb.alphaF();
    // Each channel is c * a + (1 - a), which is blending over white: black at alpha 0.5 gives 0.5
    // grey, alpha 0 gives white and alpha 1 leaves the colour as it is.
    return QColor::fromRgbF(float(rgb.redF() * a + (1 - a)), float(rgb.greenF() * a + (1 - a)),
                            float(rgb.blueF() * a + (1 - a)));
}

} // namespace

bool ECEPSWriter::write(const QString& path, const QSizeF& sizeInPoints, const QColor& backgroundColor,
                        const PaintCallback& paint, QString* errorMessage, qreal fallbackResolution,
                        const QString& title)
{
    const qreal w = sizeInPoints.width();
    const qreal h = sizeInPoints.height();
    const qreal limit = ECWriterSupport::maximumPixelSide;
    // Written as a negation so that NaN sizes fail as well.
    if (!(w > 0 && h > 0 && w <= limit && h <= limit))
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("A PostScript page of %1 × %2 points cannot be made.").arg(w).arg(h));
    // Image fallbacks (transparency) must stay within the raster size limit too.
    const qreal maximumResolution = limit * 72.0 / qMax(w, h);
    // There are 72 points to an inch, so a page 720 points long may use at most a tenth of the
    // limit as its resolution. As no side exceeds the limit, the maximum is at least 72 and never
    // falls below the lower bound of 1.
    const qreal resolution = qBound(1.0, fallbackResolution > 0 ? fallbackResolution : 300.0, maximumResolution);

    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    {
        // The inner scope destroys the device before the file is committed, as the device writes
        // through a plain pointer to it.
        ECEPSPaintDevice device(&file, sizeInPoints, resolution,
                                title.isEmpty() ? QFileInfo(path).completeBaseName() : title);
        if (!device.isValid()) {
            file.cancelWriting();
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The PostScript page could not be created."));
        }
        QPainter painter;
        if (!painter.begin(&device)) {
            file.cancelWriting();
            return ECWriterSupport::fail(errorMessage, QStringLiteral("The PostScript page could not be painted."));
        }
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.fillRect(QRectF(QPointF(0, 0), sizeInPoints), opaqueBackground(backgroundColor));
        // An empty callback is allowed and yields a page with only the background.
        if (paint) {
            painter.save();
            paint(&painter);
            painter.restore();
        }
        // The painter must end before finish(), which destroys the cairo context the engine draws
        // into.
        painter.end();
        if (!device.finish(errorMessage)) {
            file.cancelWriting();
            return false;
        }
    }
    // Reached only when finish() succeeded; the failures after opening cancel the file instead, so
    // an incomplete page is not committed.
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
