// SPDX-License-Identifier: GPL-3.0-or-later
// The EPS module (libEmblaraCoreEPS.so): pictures of PostScript drawn by Ghostscript, whose
// libraries (printing, TLS, Kerberos and more) only a process that reads EPS loads.
#include "core/import/ECEPSImageReader.h"

#include "platform/foundation/StringTables.h"

#include <libspectre/spectre.h>

#include <QFile>

#include <algorithm>
#include <memory>

namespace {
struct DocumentDeleter {
    void operator()(SpectreDocument* document) const { spectre_document_free(document); }
};
struct RenderContextDeleter {
    void operator()(SpectreRenderContext* context) const { spectre_render_context_free(context); }
};

QImage readImage(const QString& path, double pixelsPerPoint, QSizeF* boundingBox, QString* reason)
{
    constexpr int maximumSide = ECEPSImageReader::maximumSide;
    auto fail = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return QImage();
    };
    std::unique_ptr<SpectreDocument, DocumentDeleter> document(spectre_document_new());
    if (!document)
        return fail(localized(QStringLiteral("_AddImage_CannotReadEPS")));
    spectre_document_load(document.get(), QFile::encodeName(path).constData());
    if (spectre_document_status(document.get()) != SPECTRE_STATUS_SUCCESS
        || spectre_document_get_n_pages(document.get()) < 1)
        return fail(localized(QStringLiteral("_AddImage_CannotReadEPS")));
    int width = 0;
    int height = 0;
    spectre_document_get_page_size(document.get(), &width, &height);
    if (width <= 0 || height <= 0)
        return fail(localized(QStringLiteral("_AddImage_CannotReadEPS")));
    if (boundingBox)
        *boundingBox = QSizeF(width, height);
    const double scale
        = std::min(pixelsPerPoint > 0 ? pixelsPerPoint : 2.0, double(maximumSide) / std::max(width, height));
    std::unique_ptr<SpectreRenderContext, RenderContextDeleter> context(spectre_render_context_new());
    spectre_render_context_set_scale(context.get(), scale, scale);
    spectre_render_context_set_antialias_bits(context.get(), 4, 2);
    unsigned char* data = nullptr;
    int rowLength = 0;
    spectre_document_render_full(document.get(), context.get(), &data, &rowLength);
    if (spectre_document_status(document.get()) != SPECTRE_STATUS_SUCCESS || !data || rowLength <= 0) {
        free(data);
        return fail(localized(QStringLiteral("_AddImage_CannotReadEPS")));
    }
    const int pixelWidth = std::min(rowLength / 4, int(width * scale + 0.5));
    const int pixelHeight = int(height * scale + 0.5);
    // Ghostscript gives 32-bit pixels in the byte order of QImage::Format_RGB32 here.
    const QImage image = QImage(data, pixelWidth, pixelHeight, rowLength, QImage::Format_RGB32).copy();
    free(data);
    if (image.isNull())
        return fail(localized(QStringLiteral("_AddImage_CannotReadEPS")));
    return image;
}
} // namespace

// The entry point has C linkage, so it passes everything through pointers: a C++ class
// returned by value is not part of a C signature, and clang refuses it.
extern "C" Q_DECL_EXPORT void ecEPSReadImage(const QString* path, double pixelsPerPoint, QSizeF* boundingBox,
                                             QString* reason, QImage* image)
{
    *image = readImage(*path, pixelsPerPoint, boundingBox, reason);
}
