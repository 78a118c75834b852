// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of file an artboard takes: SVG drawings as editable objects, PDF pages as PDF
// objects, EPS and PostScript as pictures, and every format Qt reads as pictures.
#include "core/archive/ECDocumentLimits.h"
#include "core/import/ECEPSImageReader.h"
#include "core/import/ECImporterRegistry.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPDFObject.h"
#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace {

ECImportResult failed(const Error& error) { return { {}, false, error, {} }; }

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// A JPEG whose last scan has no end marker after it was cut off: the decoder fills what is
// missing with grey and says nothing.
bool isCutOffJPEG(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    return lastScan >= 0 && bytes.indexOf("\xFF\xD9", lastScan + 2) < 0;
}

// Through Qt's image plugins, turned as the file's orientation says.
QImage readWithImageReader(const QString& path, QString* reason)
{
    const Error check = ECImporter::checkRegularFile(path, ECDocumentLimits::maximumFileSize);
    if (check) {
        if (reason)
            *reason = check.localizedFailureReason();
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Measured before any pixel is decoded; within the limit, the reader's own cap (smaller)
    // must not refuse it.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > ECDocumentLimits::maximumImagePixels) {
        if (reason)
            *reason = QCoreApplication::translate("ECImporter", "The picture “%1” is too large to place: %2.")
                          .arg(fileName(path), ECDocumentLimits::imageTooLargeReason(size.width(), size.height()));
        return {};
    }
    reader.setAllocationLimit(int(ECDocumentLimits::maximumImagePixels * 4 / (1024 * 1024) + 1));
    // Asked before reading: the reader forgets it afterwards.
    const QByteArray format = reader.format().toLower();
    QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(ecImport) << "Not an image:" << path << reader.errorString();
        if (reason)
            *reason = localized(QStringLiteral("_AddImage_CannotReadFile")).arg(fileName(path));
        return image;
    }
    // Placed as far as it could be read; the caller tells the user once.
    if ((format == "jpeg" || format == "jpg") && isCutOffJPEG(path))
        image.setText(ECImporter::damageTextKey,
                      QCoreApplication::translate(
                          "ECImporter", "The picture “%1” is damaged: only the part that could be read is shown.")
                          .arg(fileName(path)));
    return image;
}

ECImportResult pictureResult(const QImage& image, const QString& reason, ECObjectsContainer* container)
{
    if (image.isNull())
        return failed(Error(ECImporter::errorDomain, ECImporter::ErrorCodeInvalidContent, reason));
    auto* object = new ECImageObject(container);
    object->setImageRefFromPlatformImage(image);
    return { { object }, false, {}, image.text(ECImporter::damageTextKey) };
}

class ECSVGFileImporter : public ECImporter {
public:
    QString identifier() const override { return QStringLiteral("svg"); }
    QString displayNameKey() const override { return QStringLiteral("_ImportSVG_OpenPanelFilter"); }
    QString undoNameKey() const override { return QStringLiteral("_MyDocument_Undo_ImportSVG"); }
    QStringList extensions() const override { return { QStringLiteral("svg") }; }
    QStringList mimeTypes() const override { return { QStringLiteral("image/svg+xml") }; }
    Capabilities capabilities() const override
    {
        // Vectorizing an SVG file reads it as Qt draws it, when Qt can.
        return QImageReader::supportedImageFormats().contains("svg") ? OpensAsDocument | ReadsPicture
                                                                     : Capabilities(OpensAsDocument);
    }
    bool recognizesContent(const QByteArray& head) const override
    {
        QByteArray text = head;
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        text = text.trimmed();
        return text.startsWith('<') && text.contains("<svg");
    }
    ECImportResult importFile(const QString& path, ECObjectsContainer* container) const override
    {
        ECSVGImporter importer(QUrl::fromLocalFile(path), container);
        ECImportResult result;
        result.error = importer.import();
        result.objects = importer.importedObjects();
        result.placed = true;
        result.warning = importer.leftOut();
        importer.teardown();
        return result;
    }
    QImage readPicture(const QString& path, QString* reason) const override
    {
        return readWithImageReader(path, reason);
    }
};

class ECPDFFileImporter : public ECImporter {
public:
    // The longest side a placed page gets, in points (the size images get).
    static constexpr double maximumPlacedSide = 500;

    QString identifier() const override { return QStringLiteral("pdf"); }
    QString displayNameKey() const override { return QStringLiteral("_Import_PDF_Name"); }
    QStringList extensions() const override { return { QStringLiteral("pdf") }; }
    QStringList mimeTypes() const override { return { QStringLiteral("application/pdf") }; }
    bool recognizesContent(const QByteArray& head) const override { return head.left(1024).contains("%PDF-"); }
    ECImportResult importFile(const QString& path, ECObjectsContainer* container) const override
    {
        // The page's bytes go into the document, so a file the document could not hold is refused.
        if (const Error check = checkRegularFile(path, ECDocumentLimits::maximumFileSize))
            return failed(check);
        QFile file(QFileInfo(path).canonicalFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return failed(Error(errorDomain, ErrorCodeUnreadableFile,
                                localized(QStringLiteral("_AddImage_CannotReadFile")).arg(fileName(path))));
        auto* pdf = new ECPDFObject(container);
        pdf->setPdfData(file.read(ECDocumentLimits::maximumFileSize));
        if (!pdf->isValid()) {
            const QString reason = pdf->loadFailureReason();
            delete pdf;
            return failed(Error(errorDomain, ErrorCodeInvalidContent, reason));
        }
        // At the page's size in points, within the size images get.
        QSizeF size = pdf->pageSize();
        const double longest = std::max(size.width(), size.height());
        if (longest > maximumPlacedSide)
            size *= maximumPlacedSide / longest;
        pdf->setScale(size);
        return { { pdf }, false, {}, {} };
    }
};

class ECEPSFileImporter : public ECImporter {
public:
    QString identifier() const override { return QStringLiteral("eps"); }
    QString displayNameKey() const override { return QStringLiteral("_Import_EPS_Name"); }
    QStringList extensions() const override
    {
        return { QStringLiteral("eps"), QStringLiteral("epsf"), QStringLiteral("ps") };
    }
    QStringList mimeTypes() const override
    {
        return { QStringLiteral("application/postscript"), QStringLiteral("image/x-eps") };
    }
    Capabilities capabilities() const override { return ReadsPicture; }
    bool recognizesContent(const QByteArray& head) const override
    {
        // PostScript text, or the binary header of an EPS file with a preview.
        return head.startsWith("%!PS") || head.startsWith("\xC5\xD0\xD3\xC6");
    }
    ECImportResult importFile(const QString& path, ECObjectsContainer* container) const override
    {
        QString reason;
        const QImage image = readPicture(path, &reason);
        return pictureResult(image, reason, container);
    }
    QImage readPicture(const QString& path, QString* reason) const override
    {
        if (const Error check = checkRegularFile(path, ECDocumentLimits::maximumFileSize)) {
            if (reason)
                *reason = check.localizedFailureReason();
            return {};
        }
        return ECEPSImageReader::readImage(QFileInfo(path).canonicalFilePath(), reason);
    }
};

// Whatever Qt's image plugins read; asked last, so the kinds above keep their extensions.
class ECBitmapFileImporter : public ECImporter {
public:
    QString identifier() const override { return QStringLiteral("bitmap"); }
    QString displayNameKey() const override { return QStringLiteral("_Import_Bitmap_Name"); }
    QStringList extensions() const override
    {
        QStringList list;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            list << QString::fromLatin1(format).toLower();
        list.removeDuplicates();
        return list;
    }
    QStringList mimeTypes() const override
    {
        QStringList list;
        for (const QByteArray& type : QImageReader::supportedMimeTypes())
            list << QString::fromLatin1(type);
        return list;
    }
    Capabilities capabilities() const override { return ReadsPicture; }
    int rank() const override { return 100; }
    bool recognizesContent(const QByteArray& head) const override
    {
        QByteArray copy = head;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return !QImageReader::imageFormat(&buffer).isEmpty();
    }
    ECImportResult importFile(const QString& path, ECObjectsContainer* container) const override
    {
        QString reason;
        const QImage image = readPicture(path, &reason);
        return pictureResult(image, reason, container);
    }
    QImage readPicture(const QString& path, QString* reason) const override
    {
        return readWithImageReader(path, reason);
    }
};

const ECImporterRegistration<ECSVGFileImporter> svgRegistration;
const ECImporterRegistration<ECPDFFileImporter> pdfRegistration;
const ECImporterRegistration<ECEPSFileImporter> epsRegistration;
const ECImporterRegistration<ECBitmapFileImporter> bitmapRegistration;

} // namespace
