// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF reading module: loaded on demand by ECPDFPageSource, so that only processes that
// meet a PDF object pay for the PDF library.
#include "core/model/objects/ECPDFPageSource.h"

#include <QCoreApplication>
#include <QPainter>

#include <poppler-qt6.h>

#include <memory>
#include <utility>

namespace {

// Free functions have no QObject::tr of their own, so the messages are looked up under the
// ECPDFObject context; translations filed under another context would not be found.
QString tr(const char* text) { return QCoreApplication::translate("ECPDFObject", text); }

// Leaves either a failureReason or a complete page: picture, size, page count and keepAlive are
// written only after the drawing has succeeded.
void readFirstPage(const QByteArray& data, ECPDFPage* out)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document) {
        out->failureReason = tr("The PDF document cannot be read.");
        return;
    }
    if (document->isLocked()) {
        out->failureReason = tr("The PDF document is protected by a password.");
        return;
    }
    if (document->numPages() < 1) {
        out->failureReason = tr("The PDF document has no pages.");
        return;
    }
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    const QSizeF size = page ? page->pageSizeF() : QSizeF();
    // A null page leaves the size invalid, and the negated comparison also turns away sizes that
    // are not numbers.
    if (!page || !(size.width() > 0 && size.height() > 0)) {
        out->failureReason = tr("The first page of the PDF document cannot be read.");
        return;
    }
    // The page is recorded at identity (the renderer replaces the painter's transform with its
    // own page transform) and the recording is replayed under any transform, staying vector.
    QPicture picture;
    {
        // The inner scope ends the recording before the picture is copied out below.
        QPainter recorder(&picture);
        recorder.setRenderHint(QPainter::Antialiasing);
        // A PDF point is 1/72 inch, so at 72 dpi one unit of the recording is one point, the unit
        // of pageSizeF().
        if (!page->renderToPainter(&recorder, 72.0, 72.0)) {
            recorder.end();
            out->failureReason = tr("The first page of the PDF document cannot be drawn.");
            return;
        }
    }
    out->picture = picture;
    out->pageSize = size;
    // Has to come before the move in the next statement, which leaves document null.
    out->pages = document->numPages();
    // A pair destroys its second member first, so the page goes before the document it came from.
    out->keepAlive = std::make_shared<std::pair<std::unique_ptr<Poppler::Document>, std::unique_ptr<Poppler::Page>>>(
        std::move(document), std::move(page));
}

void openDocument(const QString& path, ECPDFDocumentPages* out)
{
    std::shared_ptr<Poppler::Document> document(Poppler::Document::load(path).release());
    if (!document) {
        out->failureReason = tr("The PDF document cannot be read.");
        return;
    }
    if (document->isLocked()) {
        out->failureReason = tr("The PDF document is protected by a password.");
        return;
    }
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    // No paper: a page without a background shows what lies under it.
    document->setRenderHint(Poppler::Document::IgnorePaperColor, true);
    for (int index = 0; index < document->numPages(); ++index) {
        std::unique_ptr<Poppler::Page> page = document->page(index);
        // An unreadable page still adds an entry, an invalid size, so that positions in the list
        // stay equal to page indexes.
        out->pageSizes.append(page ? page->pageSizeF() : QSizeF());
    }
    // Set last, so the failures above leave out->document untouched.
    out->document = document;
}

void pageImage(const ECPDFDocumentPages& pages, int index, double dpi, QImage* out)
{
    // Valid only for the pointer that openDocument stored, since the cast cannot check the type.
    auto* document = static_cast<Poppler::Document*>(pages.document.get());
    if (!document || index < 0 || index >= document->numPages())
        return;
    // One dpi serves both axes: a page of 612 by 792 points at 144 dpi becomes 1224 by 1584
    // pixels. On any failure the caller's image stays as it was.
    if (std::unique_ptr<Poppler::Page> page = document->page(index))
        *out = page->renderToImage(dpi, dpi);
}

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name once the module is
// loaded. A null argument makes the call do nothing.
extern "C" Q_DECL_EXPORT void ecPDFOpenDocument(const QString* path, ECPDFDocumentPages* document)
{
    if (path && document)
        openDocument(*path, document);
}

extern "C" Q_DECL_EXPORT void ecPDFPageImage(const ECPDFDocumentPages* document, int index, double dpi, QImage* image)
{
    if (document && image)
        pageImage(*document, index, dpi, image);
}

extern "C" Q_DECL_EXPORT void ecPDFReadFirstPage(const QByteArray* pdfData, ECPDFPage* page)
{
    if (pdfData && page)
        readFirstPage(*pdfData, page);
}
