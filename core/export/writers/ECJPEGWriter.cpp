// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECJPEGWriter.h"

#include "core/export/writers/ECWriterSupport.h"

#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

// Writes a whole QImage as a JPEG file: it is converted to sRGB, painted over white, given its
// density and encoded into a QSaveFile that replaces the target only on commit. flattenedImage
// reports lack of memory by a null image, which writeImage turns into an error.
// qualityForCompression scales 0..1 to 0..100, so 0.8 gives 80 and 1.7 is clamped to 100.
int ECJPEGWriter::qualityForCompression(qreal compression)
{
    if (!(compression >= 0)) // also catches NaN
        compression = 0;
    return qBound(0, qRound(compression * 100.0), 100);
}

QImage ECJPEGWriter::flattenedImage(const QImage& image)
{
    QImage source = ECWriterSupport::imageInSRGB(image, QImage::Format_ARGB32_Premultiplied);
    QImage flat(source.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    {
        // The inner scope ends the painter before flat is changed and returned.
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
    }
    flat.setColorSpace(source.colorSpace());
    return flat;
}

bool ECJPEGWriter::writeImage(const QImage& image, const QString& path, qreal compression, qreal dpi,
                              QString* errorMessage)
{
    if (!ECWriterSupport::checkImage(image, errorMessage))
        return false;
    QImage output = flattenedImage(image);
    if (output.isNull())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("There is not enough memory for the JPEG image."));
    if (dpi > 0) {
        // QImage stores whole dots per metre; 300 dpi is about 11811.
        const int dpm = qRound(ECWriterSupport::dotsPerMeterForDPI(dpi));
        output.setDotsPerMeterX(dpm);
        output.setDotsPerMeterY(dpm);
    }

    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(qualityForCompression(compression));
    writer.setOptimizedWrite(true);
    if (!writer.write(output)) {
        // Discards the temporary file, so an existing target stays as it was.
        file.cancelWriting();
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The JPEG image could not be written: %1").arg(writer.errorString()));
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
