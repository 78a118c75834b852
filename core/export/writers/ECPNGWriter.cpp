// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPNGWriter.h"

#include "core/export/writers/ECWriterSupport.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QtMath>

// Checks the image, converts it to sRGB, stamps its density and encodes it through a QSaveFile, so
// a file already at the path is replaced only by the final commit.
bool ECPNGWriter::writeImage(const QImage& image, const QString& path, qreal dpi, QString* errorMessage)
{
    if (!ECWriterSupport::checkImage(image, errorMessage))
        return false;
    // The alpha channel is kept only when some pixel needs it.
    QImage output = ECWriterSupport::imageInSRGB(
        image, ECWriterSupport::hasTransparentPixels(image) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Without a positive dpi the image keeps the density it already carries.
    if (dpi > 0) {
        const int dpm = qRound(ECWriterSupport::dotsPerMeterForDPI(dpi));
        output.setDotsPerMeterX(dpm);
        output.setDotsPerMeterY(dpm);
    }

    QSaveFile file(path);
    if (!ECWriterSupport::openSaveFile(file, errorMessage))
        return false;
    QImageWriter writer(&file, "png");
    if (!writer.write(output)) {
        file.cancelWriting();
        return ECWriterSupport::fail(
            errorMessage, QStringLiteral("The PNG image could not be written: %1").arg(writer.errorString()));
    }
    return ECWriterSupport::commitSaveFile(file, errorMessage);
}
