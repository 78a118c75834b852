// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECHEIFWriter.h"

#include "core/export/writers/ECWriterSupport.h"
#include "core/heif/ECHEIFModule.h"
#include "core/support/KTImageHelper.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

namespace {

// The interface asks KTImageHelper; the answer comes from the HEIF module, loaded on asking.
const bool registeredEncodeSupport
    = (KTImageHelper::setHEIFImageEncodeSupportProvider(&ECHEIFWriter::isEncoderAvailable), true);

// Returns the module's function table, or null after putting the reason in errorMessage, so
// callers only need to return their empty result.
const ECHEIFModule::Functions* module(QString* errorMessage)
{
    const ECHEIFModule::Functions* functions = ECHEIFModule::functions();
    if (!functions)
        ECWriterSupport::fail(errorMessage, ECHEIFModule::unavailableMessage());
    return functions;
}

} // namespace

bool ECHEIFWriter::isEncoderAvailable()
{
    // Asks functions() directly instead of module(), because a yes-or-no query has no error
    // message to fill. A loaded module may still lack an encoder, hence the second test.
    const ECHEIFModule::Functions* functions = ECHEIFModule::functions();
    return functions && functions->isEncoderAvailable();
}

int ECHEIFWriter::qualityForCompression(qreal compression)
{
    // The negated test catches NaN as well as negative values, before qRound sees them.
    if (!(compression >= 0))
        compression = 0;
    // 0.85 gives 85, while 1.7 gives 170 and is cut to 100.
    return qBound(0, qRound(compression * 100.0), 100);
}

QByteArray ECHEIFWriter::encodedData(const QImage& image, qreal compression, QString* errorMessage)
{
    // Checked first, so an unusable image is refused without asking for the module.
    if (!ECWriterSupport::checkImage(image, errorMessage))
        return {};
    const ECHEIFModule::Functions* functions = module(errorMessage);
    return functions ? functions->encodedData(image, qualityForCompression(compression), errorMessage) : QByteArray();
}

bool ECHEIFWriter::writeImage(const QImage& image, const QString& path, qreal compression, QString* errorMessage)
{
    const QByteArray data = encodedData(image, compression, errorMessage);
    // Empty data is how encodedData signals failure; returning here leaves the target path
    // untouched.
    if (data.isEmpty())
        return false;
    return ECWriterSupport::saveData(path, data, errorMessage);
}

QImage ECHEIFWriter::readImage(const QString& path, QString* errorMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ECWriterSupport::fail(errorMessage, QStringLiteral("“%1” cannot be read: %2").arg(path, file.errorString()));
        return {};
    }
    // The whole file is read into memory, and decoding is shared with callers that already hold
    // the bytes.
    return imageFromData(file.readAll(), errorMessage);
}

QImage ECHEIFWriter::imageFromData(const QByteArray& data, QString* errorMessage)
{
    const ECHEIFModule::Functions* functions = module(errorMessage);
    // Without the module the result is a null image, with the reason already set by module().
    return functions ? functions->imageFromData(data, errorMessage) : QImage();
}
