// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPDFObject.h"

#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECLogging.h"

#include <QImage>
#include <QPicture>
#include <QPainter>

#include <poppler-qt6.h>

namespace {
const bool registered = ECBaseObject::registerKind<ECPDFObject>(QStringLiteral("PDF"), QSizeF(200, 260),
    { { QStringLiteral("hasOwnContent"), true } });
}

// The loaded document and its first page.
struct ECPDFObject::Loaded {
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
    QSizeF pageSize;
    int pages = 0;
    // The page as recorded painter commands: poppler replaces the painter's transform
    // with its own page transform, so it draws once at identity and the recording is
    // replayed under any transform, staying vector.
    QPicture picture;
};

ECPDFObject::ECPDFObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

ECPDFObject::~ECPDFObject() = default;

void ECPDFObject::setPdfData(const QByteArray& data)
{
    if (data == m_pdfData)
        return;
    const QVariant oldValue = m_pdfData;
    m_pdfData = data;
    load();
    recordPropertyUndo("pdfData", oldValue, m_pdfData);
    didChangeValue(QStringLiteral("pdfData"));
}

void ECPDFObject::load()
{
    m_loaded.reset();
    m_loadFailureReason.clear();
    if (m_pdfData.isEmpty())
        return;
    auto fail = [this](const QString& reason) {
        m_loadFailureReason = reason;
        qCWarning(ecCore) << "PDF object:" << reason;
    };
    if (!m_pdfData.startsWith("%PDF") && m_pdfData.indexOf("%PDF") < 0) {
        fail(tr("The data is not a PDF document."));
        return;
    }
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(m_pdfData);
    if (!document) {
        fail(tr("The PDF document cannot be read."));
        return;
    }
    if (document->isLocked()) {
        fail(tr("The PDF document is protected by a password."));
        return;
    }
    if (document->numPages() < 1) {
        fail(tr("The PDF document has no pages."));
        return;
    }
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    const QSizeF size = page ? page->pageSizeF() : QSizeF();
    if (!page || !(size.width() > 0 && size.height() > 0)) {
        fail(tr("The first page of the PDF document cannot be read."));
        return;
    }
    auto loaded = std::make_shared<Loaded>();
    {
        QPainter recorder(&loaded->picture);
        recorder.setRenderHint(QPainter::Antialiasing);
        if (!page->renderToPainter(&recorder, 72.0, 72.0)) {
            recorder.end();
            fail(tr("The first page of the PDF document cannot be drawn."));
            return;
        }
    }
    loaded->pages = document->numPages();
    loaded->document = std::move(document);
    loaded->page = std::move(page);
    loaded->pageSize = size;
    m_loaded = loaded;
}

bool ECPDFObject::isValid() const { return m_loaded != nullptr; }
QSizeF ECPDFObject::pageSize() const { return m_loaded ? m_loaded->pageSize : QSizeF(); }
int ECPDFObject::numberOfPages() const { return m_loaded ? m_loaded->pages : 0; }

QPainterPath ECPDFObject::outlinePath() const
{
    QPainterPath path;
    if (m_loaded)
        path.addRect(QRectF(QPointF(), scale()));
    return path;
}

void ECPDFObject::drawPlain(QPainter* painter) const
{
    const std::shared_ptr<Loaded> loaded = m_loaded;
    if (!loaded || !painter)
        return;
    const QSizeF frame = scale();
    if (!(frame.width() > 0 && frame.height() > 0))
        return;
    painter->save();
    painter->setClipRect(QRectF(QPointF(), frame), Qt::IntersectClip);
    painter->scale(frame.width() / loaded->pageSize.width(), frame.height() / loaded->pageSize.height());
    painter->drawPicture(QPointF(), loaded->picture);
    painter->restore();
}

QImage ECPDFObject::createIconImage(const QSize& size) const
{
    const QSize pixels = size.expandedTo(QSize(1, 1));
    if (!m_loaded) {
        // The kind's icon: a page with a folded corner and lines of text.
        QPainterPath page;
        page.moveTo(0, 0);
        page.lineTo(60, 0);
        page.lineTo(80, 20);
        page.lineTo(80, 100);
        page.lineTo(0, 100);
        page.closeSubpath();
        QPainterPath lines;
        for (int i = 0; i < 4; ++i)
            lines.addRect(QRectF(12, 34 + i * 14, i == 3 ? 36 : 56, 6));
        QPainterPath fold;
        fold.moveTo(60, 0);
        fold.lineTo(60, 20);
        fold.lineTo(80, 20);
        fold.closeSubpath();
        return ECObjectIconPainter::iconFromPath(page.subtracted(lines).subtracted(fold), pixels);
    }
    QImage icon(pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QRectF target = ECObjectIconPainter::fitTransform(QRectF(QPointF(), scale()), pixels).mapRect(QRectF(QPointF(), scale()));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    painter.scale(target.width() / std::max(1.0, scale().width()), target.height() / std::max(1.0, scale().height()));
    drawPlain(&painter);
    painter.resetTransform();
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    return icon;
}
