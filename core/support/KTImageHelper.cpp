// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTImageHelper.h"

#include "core/support/ECBackgroundQuestion.h"
#include "core/support/ECLogging.h"
#include "core/support/KTFilesHelper.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <atomic>
#include <utility>

// Loads images from files or by resource name, encodes them as PNG, tints masks, and answers
// whether HEIF can be written. Failures to read, find or encode are logged and come back as a null
// image or empty data. The HEIF answer comes from an override if one is set, otherwise from a
// provider function held in file-level state, so the provider has to be set before the question is
// asked.
QImage KTImageHelper::createImageRefFromFile(const QString& path) { return createImageRefFromFile(path, true); }

QImage KTImageHelper::createImageRefFromFile(const QString& path, bool respectOrientation)
{
    QImageReader reader(path);
    reader.setAutoTransform(respectOrientation);
    QImage image;
    if (!reader.read(&image)) {
        qCWarning(ecCore, "Could not read the image %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        return {};
    }
    return image;
}

QImage KTImageHelper::createImageRefFromPNGNamed(const QString& name)
{
    // A name such as "photo.jpg" is first looked up as "photo.jpg.png" and then as it stands, so
    // images of other formats are found too.
    QString path = KTFilesHelper::pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        path = KTFilesHelper::pathForResource(name);
    if (path.isEmpty()) {
        qCWarning(ecCore, "No image named %s in the search bundles", qPrintable(name));
        return {};
    }
    return createImageRefFromFile(path, true);
}

QByteArray KTImageHelper::pngDataFromCGImageRef(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        qCWarning(ecCore, "Could not encode PNG: %s", qPrintable(writer.errorString()));
        return {};
    }
    return data;
}

QImage KTImageHelper::imageRefFromPlatformImage(const QPixmap& pixmap) { return pixmap.toImage(); }

QImage KTImageHelper::colorizeMask(const QImage& mask, const QColor& color)
{
    if (mask.isNull())
        return {};
    // The conversion guarantees an alpha channel to composite against, and painting on the result
    // leaves the caller's mask unchanged.
    QImage result = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // SourceIn keeps the fill only in proportion to the alpha already there. The mask's alpha
    // therefore shapes the result and its own colours do not matter; a fully opaque mask becomes a
    // solid rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    return result;
}

namespace {
// Empty means no override, which is different from an override of false.
std::optional<bool> s_heifEncodeOverride;
// Atomic, so that one thread may replace the pointer while another reads it. Null counts as no
// support.
std::atomic<bool (*)()> s_heifEncodeProvider { nullptr };

// Asked once the event loop runs, so that finding out never delays the first window.
ECBackgroundQuestion& heifQuestion()
{
    // Created on first use and shared by all callers. The provider is read when the question runs,
    // not when it is created.
    static ECBackgroundQuestion shared([] {
        // The pointer is read once into a local, so the null check and the call see the same
        // provider.
        bool (*provider)() = s_heifEncodeProvider;
        return provider && provider();
    });
    return shared;
}
}

void KTImageHelper::setHEIFImageEncodeSupportProvider(bool (*provider)()) { s_heifEncodeProvider = provider; }

void KTImageHelper::setHEIFImageEncodeSupportOverride(std::optional<bool> supported)
{
    s_heifEncodeOverride = supported;
}

bool KTImageHelper::supportsHEIFImageEncode()
{
    if (s_heifEncodeOverride)
        return *s_heifEncodeOverride;
    // The provider runs inside this call, so the caller waits for as long as it takes.
    bool (*provider)() = s_heifEncodeProvider;
    return provider && provider();
}

void KTImageHelper::askHEIFImageEncodeSupport(QObject* context, std::function<void(bool)> done)
{
    if (!done)
        return;
    // With an override the callback runs before this function returns, and neither the provider
    // nor the shared question is involved.
    if (s_heifEncodeOverride) {
        done(*s_heifEncodeOverride);
        return;
    }
    const std::function<void(bool)> later = done;
    // An answer returned directly by ask is delivered here, so callers must be ready for done to
    // run before this function returns.
    if (const std::optional<bool> known = heifQuestion().ask(context, later, true))
        done(*known);
}
