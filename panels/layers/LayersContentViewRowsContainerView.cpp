// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewRowsContainerView.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "panels/layers/LayersContentView.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMouseEvent>

// Passes mouse and drag events on empty space or over the rows to the layers panel, which holds
// the drag state and makes the decisions. Enter, move and drop first ask acceptsRowDrag and ignore
// the event when it refuses. The panel is held by a QPointer, so each handler tests it before use.
LayersContentViewRowsContainerView::LayersContentViewRowsContainerView(const QRect& frame,
                                                                       LayersContentView* layersContentView)
    : m_layersContentView(layersContentView)
{
    setGeometry(frame);
    setAcceptDrops(true);
}

void LayersContentViewRowsContainerView::mousePressEvent(QMouseEvent* event)
{
    // Accepted even when nothing is cleared, so the press does not travel on to the parent widget.
    event->accept();
    if (!m_layersContentView)
        return;
    ECDocumentCanvasView* canvas = m_layersContentView->documentCanvasView();
    if (canvas && canvas->isUserEditable())
        m_layersContentView->clearSelection();
}

LayersContentView* LayersContentViewRowsContainerView::layersContentView() const { return m_layersContentView.data(); }

void LayersContentViewRowsContainerView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_layersContentView || !m_layersContentView->acceptsRowDrag(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    // Entering is always accepted, so that moves keep coming; each move answers for itself.
    m_layersContentView->rowsContainerDragMoved(event);
    // Has to follow the forwarded move: that call ignores the event when no marker shows, and this
    // acceptance overrides it.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void LayersContentViewRowsContainerView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_layersContentView || !m_layersContentView->acceptsRowDrag(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    // The panel accepts or ignores this event itself, so nothing may be set after the call.
    m_layersContentView->rowsContainerDragMoved(event);
}

void LayersContentViewRowsContainerView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
    if (m_layersContentView)
        m_layersContentView->rowsContainerDragLeft();
}

void LayersContentViewRowsContainerView::dropEvent(QDropEvent* event)
{
    if (!m_layersContentView || !m_layersContentView->acceptsRowDrag(event->mimeData(), event->source())) {
        event->ignore();
        return;
    }
    m_layersContentView->rowsContainerDropped(event);
}
