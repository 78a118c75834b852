// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPDFObject.h"

#include "core/model/objects/ECObjectIconPainter.h"
#include "core/model/objects/ECPDFPageSource.h"
#include "core/support/ECLogging.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

namespace {
// Keeps the bytes of a placed PDF and draws its first page from recorded painter commands.
// setPdfData stores the bytes and has load rebuild m_loaded from them. A null m_loaded is the
// invalid state, which the size, page count, outline, drawing and icon code test for. Drawing
// stretches the page onto the object's frame, and the icon of a valid object goes through the same
// drawing.
const bool registered = ECBaseObject::registerKind<ECPDFObject>(QStringLiteral("PDF"), QSizeF(200, 260),
                                                                { { QStringLiteral("hasOwnContent"), true } });
}

// The first page, read by the PDF module.
struct ECPDFObject::Loaded {
    // drawPlain divides the frame by this size to get its scale.
    QSizeF pageSize;
    int pages = 0;
    // The page as recorded painter commands, replayed under any transform.
    QPicture picture;
    std::shared_ptr<void> keepAlive;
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
    // Taken before the assignment, since the undo step needs the earlier bytes.
    const QVariant oldValue = m_pdfData;
    m_pdfData = data;
    // Runs before the change is announced, so that observers find the page and failure reason of
    // the new data.
    load();
    recordPropertyUndo("pdfData", oldValue, m_pdfData);
    didChangeValue(QStringLiteral("pdfData"));
}

void ECPDFObject::load()
{
    // Cleared first, so every early return leaves the object invalid. Empty data is no failure and
    // gets no reason.
    m_loaded.reset();
    m_loadFailureReason.clear();
    if (m_pdfData.isEmpty())
        return;
    auto fail = [this](const QString& reason) {
        m_loadFailureReason = reason;
        qCWarning(ecCore) << "PDF object:" << reason;
    };
    // The marker may stand after other leading bytes. Data without it is refused before the page
    // source is called.
    if (!m_pdfData.startsWith("%PDF") && m_pdfData.indexOf("%PDF") < 0) {
        fail(tr("The data is not a PDF document."));
        return;
    }
    ECPDFPage page = ECPDFPageSource::firstPage(m_pdfData);
    if (!page.failureReason.isEmpty()) {
        fail(page.failureReason);
        return;
    }
    auto loaded = std::make_shared<Loaded>();
    loaded->pageSize = page.pageSize;
    loaded->pages = page.pages;
    loaded->picture = page.picture;
    loaded->keepAlive = std::move(page.keepAlive);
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
    // This copy of the pointer keeps the page alive through the replay, even if m_loaded is reset
    // meanwhile.
    const std::shared_ptr<Loaded> loaded = m_loaded;
    if (!loaded || !painter)
        return;
    const QSizeF frame = scale();
    if (!(frame.width() > 0 && frame.height() > 0))
        return;
    painter->save();
    // Set before scaling, so the rectangle is in object coordinates; intersecting keeps the clip
    // the caller has set.
    painter->setClipRect(QRectF(QPointF(), frame), Qt::IntersectClip);
    // Each axis scales by itself: a 600 by 800 page in a 300 by 200 frame gets 0.5 and 0.25.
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
        // Four bars at y 34, 48, 62 and 76, the last one shorter. Subtracted below, they become
        // holes in the page.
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
    // The fit uses the object's frame, not the page size, so the icon shows the page as stretched.
    const QRectF target
        = ECObjectIconPainter::fitTransform(QRectF(QPointF(), scale()), pixels).mapRect(QRectF(QPointF(), scale()));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    // Maps the frame onto target; the lower bound of 1 prevents division by zero for an empty
    // frame.
    painter.scale(target.width() / std::max(1.0, scale().width()), target.height() / std::max(1.0, scale().height()));
    drawPlain(&painter);
    // Back to pixel coordinates, so the border is one pixel wide whatever the scale. The
    // half-pixel inset below puts it inside target.
    painter.resetTransform();
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    return icon;
}
