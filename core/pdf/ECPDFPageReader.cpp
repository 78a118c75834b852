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

QString tr(const char* text) { return QCoreApplication::translate("ECPDFObject", text); }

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
    if (!page || !(size.width() > 0 && size.height() > 0)) {
        out->failureReason = tr("The first page of the PDF document cannot be read.");
        return;
    }
    // The page is recorded at identity (the renderer replaces the painter's transform with its
    // own page transform) and the recording is replayed under any transform, staying vector.
    QPicture picture;
    {
        QPainter recorder(&picture);
        recorder.setRenderHint(QPainter::Antialiasing);
        if (!page->renderToPainter(&recorder, 72.0, 72.0)) {
            recorder.end();
            out->failureReason = tr("The first page of the PDF document cannot be drawn.");
            return;
        }
    }
    out->picture = picture;
    out->pageSize = size;
    out->pages = document->numPages();
    out->keepAlive = std::make_shared<std::pair<std::unique_ptr<Poppler::Document>, std::unique_ptr<Poppler::Page>>>(
        std::move(document), std::move(page));
}

} // namespace

extern "C" Q_DECL_EXPORT void ecPDFReadFirstPage(const QByteArray* pdfData, ECPDFPage* page)
{
    if (pdfData && page)
        readFirstPage(*pdfData, page);
}
