// SPDX-License-Identifier: GPL-3.0-or-later
// What the rulers ask of the canvas, and guide drags as one of the canvas's drags.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QMouseEvent>

// Answers what m_rulers needs to know about the canvas and hands left presses to it. The queries
// read the canvas's present state at each call, so the rulers need no copy of the scroll position,
// the zoom or the selection. rulersMousePress returns whether the press is used up.
QRectF ECDocumentCanvasView::rulersViewport() const { return viewportRect(); }

ECCanvasViewTransform ECDocumentCanvasView::rulersViewTransform() const { return { m_origin, m_zoom }; }

ECObjectsContainer* ECDocumentCanvasView::rulersObjectsContainer() const { return activeObjectsContainer(); }

bool ECDocumentCanvasView::rulersObjectsContainerIsLaidOut(const ECObjectsContainer* container) const
{
    // An artboard counts as laid out when the canvas has a layer for it.
    return objectsContainerLayerForObjectsContainer(container) != nullptr;
}

QRectF ECDocumentCanvasView::rulersSelectionBounds(const ECObjectsContainer* container) const
{
    // Stays a null rectangle when nothing on this artboard is selected. Two boxes of 10 by 10 at x
    // 0 and x 20 unite to one 30 wide.
    QRectF bounds;
    for (ECBaseObject* object : selectedObjects()) {
        if (object->objectsContainer() != container)
            continue;
        const QRectF r = object->transformedBoundingRect();
        bounds = bounds.isNull() ? r : (bounds | r);
    }
    return bounds;
}

// Unit 0 is the fallback while there is no document.
int ECDocumentCanvasView::rulersMeasurementUnit() const { return m_document ? m_document->measurementUnit() : 0; }

bool ECDocumentCanvasView::rulersMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    switch (m_rulers.mousePress(event->position())) {
    case ECCanvasRulers::Press::Ignored:
        return false;
    // The corner uses up the press without starting a drag, so the press cannot reach the objects
    // below.
    case ECCanvasRulers::Press::Corner:
        return true;
    case ECCanvasRulers::Press::GuideDrag:
        break;
    }
    m_drag = DragState();
    m_drag.kind = DragKind::Guide;
    m_drag.pressPoint = event->position();
    m_drag.lastPoint = event->position();
    update();
    return true;
}
