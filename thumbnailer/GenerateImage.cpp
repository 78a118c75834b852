// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailer/GenerateImage.h"

#include "core/archive/ECUnarchiver.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/KTRandomHelper.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>
#include <QUuid>

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

void GenerateImage::initEmblaraCoreStuff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KTRandomHelper::initRandomHelper();
        // Thumbnails are made for downloaded files without the user asking: no file a
        // document names is opened; linked documents are drawn as placeholders.
        ECDocumentLimits::setFollowsDocumentLinks(false);
        // A store of our own that no file backs (reading and drawing write no settings, and the
        // name cannot be guessed beforehand): the application's settings are never read, and no
        // folder is made for it.
        const QString store = QDir(QDir::tempPath())
                                  .filePath(QStringLiteral("emblara-thumbnailer-%1.ini")
                                                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        static UserDefaults defaults(store);
        UserDefaults::setStandard(&defaults);
        ECPreferenceController::setStandardUserDefaults(nullptr);
    });
}

QSize GenerateImage::drawingContextSize(const QSizeF& artboardSize)
{
    return QSize(int(artboardSize.width()), int(artboardSize.height()));
}

QImage GenerateImage::drawDocument(const ECDocument* document, int size, bool discardWithProcess)
{
    ECObjectsContainer* container = document ? document->primaryObjectsContainer() : nullptr;
    if (!container || size <= 0)
        return {};
    const QSize context = drawingContextSize(container->size());
    if (context.isEmpty())
        return {};
    const double scale = double(size) / std::max(context.width(), context.height());
    const QSize pixels(std::max(1, int(std::lround(context.width() * scale))),
                       std::max(1, int(std::lround(context.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(QPointF(), QSizeF(context)));
        auto compositor = std::make_unique<ECCompositor>(container, nullptr, 2);
        compositor->setRenderingMode(ECCompositor::RenderingModeFull);
        compositor->drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), &painter, true, scale);
        // Its representations of a large document take as long to free as to draw.
        if (discardWithProcess)
            (void)compositor.release();
        else
            compositor->teardown();
    }
    return image;
}

QImage GenerateImage::renderDocumentAtPath(const QString& path, int size, QString* reason, bool discardWithProcess)
{
    return drawDocumentAtPath(path, size, reason, discardWithProcess).convertToFormat(QImage::Format_ARGB32);
}

QString GenerateImage::readFailureReason(const ECReadResult& result)
{
    using Kind = ECReadResult::Kind;
    switch (result.kind) {
    case Kind::Read:
        break;
    case Kind::CannotReadFile:
        return QStringLiteral("cannot be read: %1").arg(result.detail);
    case Kind::NotADocument:
        return QStringLiteral("not an Emblara document");
    case Kind::NewerVersion:
        return QStringLiteral("made by a newer version of Emblara (%1)").arg(result.detail);
    case Kind::Damaged:
        return QStringLiteral("damaged: %1").arg(result.detail);
    case Kind::OverLimit:
        return QStringLiteral("refused: %1").arg(result.detail);
    case Kind::TooLargeForMemory:
        return QStringLiteral("too large for the memory available");
    }
    return result.detail;
}

QImage GenerateImage::drawDocumentAtPath(const QString& path, int size, QString* reason, bool discardWithProcess,
                                         bool* outOfMemory)
{
    initEmblaraCoreStuff();
    if (outOfMemory)
        *outOfMemory = false;
    const ECReadResult read = ECUnarchiver::readDocumentFromPath(path);
    if (!read.document) {
        if (reason)
            *reason = readFailureReason(read);
        if (outOfMemory)
            *outOfMemory = read.kind == ECReadResult::Kind::TooLargeForMemory;
        return {};
    }
    ECDocument* document = read.document;
    std::unique_ptr<ECDocument> owned(document);
    QImage image;
    try {
        image = drawDocument(document, size, discardWithProcess);
    } catch (const std::bad_alloc&) {
        if (reason)
            *reason = QStringLiteral("too large for the memory available");
        if (outOfMemory)
            *outOfMemory = true;
        if (discardWithProcess)
            (void)owned.release();
        else
            document->teardown();
        return {};
    }
    // Tearing down a large document costs more than drawing it; a process about to exit
    // leaves that to the system.
    if (discardWithProcess)
        (void)owned.release();
    else
        document->teardown();
    if (image.isNull() && reason)
        *reason = QStringLiteral("the document has nothing to draw");
    return image;
}

bool GenerateImage::writePNG(const QImage& image, const QString& path)
{
    // Written whole or not at all: a file manager must never cache a broken thumbnail. A
    // file beside the target renamed over it gives that; a thumbnail is a cache entry, so it
    // is not synced to disk first (that alone took longer than drawing a small logo).
    if (image.isNull())
        return false;
    const QFileInfo target(path);
    QTemporaryFile output(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!output.open())
        return false;
    bool written = false;
    if (ECPNGStreamWriter::isAvailable()) {
        ECPNGStreamWriter writer(&output, image.size(), 0, ECPNGStreamWriter::Compression::Fastest);
        written = writer.begin();
        // A strip at a time, converted by Qt as a whole picture would be (the same straight
        // colours), so that no copy of the whole picture is made.
        constexpr int stripRows = 32;
        for (int y = 0; written && y < image.height(); y += stripRows) {
            const QImage strip(image.constScanLine(y), image.width(), std::min(stripRows, image.height() - y),
                               image.bytesPerLine(), image.format());
            written = writer.appendRows(strip.convertToFormat(QImage::Format_RGBA8888));
        }
        written = written && writer.finish();
    } else {
        written = QImageWriter(&output, "png").write(image);
    }
    written = written && output.flush()
        && output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::ReadOther);
    if (!written
        || std::rename(QFile::encodeName(output.fileName()).constData(),
                       QFile::encodeName(target.absoluteFilePath()).constData())
            != 0)
        return false; // the temporary file removes itself
    output.setAutoRemove(false);
    return true;
}
