// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PlainCanvasView.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// Fits the document's primary artboard into the widget and paints it through a compositor that
// lives from one paint to the next. A paint asks artboardRect() for the place, makes a compositor
// if the container differs from the one last drawn, then maps container coordinates onto that
// place. The compositor is tied to one container, so a new document, a new container and
// destruction all pass through releaseCompositor().
constexpr double kMargin = 24.0;
}

PlainCanvasView::PlainCanvasView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

PlainCanvasView::~PlainCanvasView() { releaseCompositor(); }

void PlainCanvasView::releaseCompositor()
{
    if (!m_compositor)
        return;
    m_compositor->teardown();
    delete m_compositor;
    m_compositor = nullptr;
    m_compositedContainer = nullptr;
}

void PlainCanvasView::setDocument(ECDocument* document)
{
    releaseCompositor();
    m_document = document;
    update();
}

QRectF PlainCanvasView::artboardRect() const
{
    const ECObjectsContainer* container = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!container)
        return {};
    const QSizeF size = container->size();
    const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (room.isEmpty() || size.isEmpty())
        return {};
    // The smaller ratio keeps the whole artboard in view. A 1000 x 500 artboard in a 548 x 448
    // view has 500 x 400 of room and ratios of 0.5 and 0.8, so it is shown centred at 500 x 250.
    const double scale = std::min(room.width() / size.width(), room.height() / size.height());
    const QSizeF shown = size * scale;
    return QRectF(room.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

void PlainCanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(115));
    ECObjectsContainer* container = m_document ? m_document->primaryObjectsContainer() : nullptr;
    const QRectF board = artboardRect();
    if (!container || board.isEmpty())
        return;
    // The guarded pointer turns null when its container is destroyed, so a new container is
    // noticed even at the old address.
    if (m_compositedContainer != container) {
        releaseCompositor();
        m_compositor = new ECCompositor(container);
        m_compositedContainer = container;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor background = container->backgroundColor();
    painter.fillRect(board, background.isValid() && background.alpha() > 0 ? background : QColor(Qt::white));
    painter.setClipRect(board);
    painter.translate(board.topLeft());
    const double scale = board.width() / container->width();
    painter.scale(scale, board.height() / container->height());
    m_compositor->drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), &painter, true,
                                                                scale * devicePixelRatioF());
}
