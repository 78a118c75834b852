// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECWriterSupport.h"

#include "core/support/ECLogging.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QSaveFile>
#include <QtMath>

#include <climits>

// Holds the checks, colour conversion and save steps that image writers share. Raster data passes
// the size check, is turned into sRGB in the format a writer asks for, and reaches disk through a
// QSaveFile that must be opened, written and then committed, so an export that stops halfway
// leaves the old file in place. Failures go through one function that logs the reason and returns
// false. Densities are clamped before they become dots per metre: 300 dpi gives 300 / 0.0254,
// about 11811, and a negative dpi gives 0. No state is kept between calls.
qreal ECWriterSupport::dotsPerMeterForDPI(qreal dpi)
{
    // JFIF stores whole dots per inch in 16 bits; nothing sensible lies beyond.
    return qBound(0.0, dpi, qreal(maximumDPI)) / 0.0254;
}

// The limit is inclusive and applies to each side alone: 15000 × 1 passes, while 15001 × 1 and 0 ×
// 10 do not.
bool ECWriterSupport::isSizeAllowed(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= maximumPixelSide
        && size.height() <= maximumPixelSide;
}

bool ECWriterSupport::checkImage(const QImage& image, QString* errorMessage)
{
    // Null comes first because a null image measures 0 × 0, which the size check would also
    // refuse, but with a message about being too large.
    if (image.isNull())
        return fail(errorMessage, QStringLiteral("There is no image to write."));
    if (!isSizeAllowed(image.size()))
        return fail(errorMessage,
                    QStringLiteral("The image of %1 × %2 pixels is larger than %3 pixels on a side.")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(maximumPixelSide));
    return true;
}

// An image without a valid colour space is taken to be sRGB already: its colours stay as they are
// and it only gets the label.
QImage ECWriterSupport::imageInSRGB(const QImage& image, QImage::Format format)
{
    // This shares the pixels with the caller's image; the conversions below detach, so the
    // argument itself never changes.
    QImage result = image;
    const QColorSpace space = result.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        // Convert in a format that keeps alpha; convertToColorSpace needs a non-indexed image.
        result = result.convertToFormat(result.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        result.convertToColorSpace(QColorSpace::SRgb);
    }
    // The requested format comes after the colour conversion, so an indexed or grey target does
    // not get in the way of the colour arithmetic.
    result = result.convertToFormat(format);
    // Setting the colour space changes the label only, not the pixels, and is skipped when the
    // label already fits.
    if (result.colorSpace() != QColorSpace(QColorSpace::SRgb))
        result.setColorSpace(QColorSpace::SRgb);
    return result;
}

// The scan stops at the first pixel below full opacity, so only an opaque image with an alpha
// channel is read to its end.
bool ECWriterSupport::hasTransparentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    // Alpha reads the same premultiplied or not, so the common formats need no copy.
    const bool direct
        = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        // Reading a row as QRgb relies on 32 bits per pixel, which both direct formats and the
        // converted copy have. constScanLine avoids detaching the shared data.
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

// Success only means that the file accepts data. Nothing appears at the target path until
// commitSaveFile succeeds.
bool ECWriterSupport::openSaveFile(QSaveFile& file, QString* errorMessage)
{
    if (file.fileName().isEmpty())
        return fail(errorMessage, QStringLiteral("No location was given to write to."));
    if (!file.open(QIODevice::WriteOnly))
        return fail(errorMessage,
                    QStringLiteral("“%1” cannot be written: %2")
                        .arg(QFileInfo(file.fileName()).fileName(), file.errorString()));
    return true;
}

bool ECWriterSupport::commitSaveFile(QSaveFile& file, QString* errorMessage)
{
    if (!file.commit())
        return fail(errorMessage,
                    QStringLiteral("“%1” could not be saved: %2")
                        .arg(QFileInfo(file.fileName()).fileName(), file.errorString()));
    return true;
}

bool ECWriterSupport::saveData(const QString& path, const QByteArray& data, QString* errorMessage)
{
    QSaveFile file(path);
    if (!openSaveFile(file, errorMessage))
        return false;
    // A short write counts as a failure too, so a truncated file never replaces the old one.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return fail(
            errorMessage,
            QStringLiteral("“%1” could not be written: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    }
    return commitSaveFile(file, errorMessage);
}

// The constant false lets callers report and leave in one return statement. A null errorMessage
// only skips the copy for the caller; the log still gets the reason.
bool ECWriterSupport::fail(QString* errorMessage, const QString& reason)
{
    qCWarning(ecExport).noquote() << reason;
    if (errorMessage)
        *errorMessage = reason;
    return false;
}

int ECWriterSupport::vectorPageMetric(QPaintDevice::PaintDeviceMetric metric, const QSizeF& sizeInPoints,
                                      qreal devicePixelRatioScale)
{
    switch (metric) {
    case QPaintDevice::PdmWidth:
        // Rounded up so that a fraction of a point at the edge still lies on the page: 595.3
        // points answer 596.
        return qCeil(sizeInPoints.width());
    case QPaintDevice::PdmHeight:
        return qCeil(sizeInPoints.height());
    case QPaintDevice::PdmWidthMM:
        // Millimetres come from the exact size, not from the rounded-up points: 612 points give
        // 215.9, rounded to 216.
        return qRound(sizeInPoints.width() * 25.4 / 72.0);
    case QPaintDevice::PdmHeightMM:
        return qRound(sizeInPoints.height() * 25.4 / 72.0);
    case QPaintDevice::PdmNumColors:
        return INT_MAX;
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        // At 72 dots per inch one device unit equals one point, which matches the width and height
        // above.
        return 72;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        // The ratio is 1, so its scaled form is the scale itself.
        return int(devicePixelRatioScale);
    }
    // Metrics not listed above answer 0.
    return 0;
}
