// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewRowsContainerView.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "panels/layers/LayersContentView.h"

#include <QMouseEvent>

LayersContentViewRowsContainerView::LayersContentViewRowsContainerView(const QRect& frame,
                                                                       LayersContentView* layersContentView)
    : m_layersContentView(layersContentView)
{
    setGeometry(frame);
}

void LayersContentViewRowsContainerView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_layersContentView)
        return;
    ECDocumentCanvasView* canvas = m_layersContentView->documentCanvasView();
    if (canvas && canvas->isUserEditable())
        m_layersContentView->clearSelection();
}

LayersContentView* LayersContentViewRowsContainerView::layersContentView() const { return m_layersContentView.data(); }
