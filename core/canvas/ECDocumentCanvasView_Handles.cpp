// SPDX-License-Identifier: GPL-3.0-or-later
// What the grips ask of the canvas, presses on them, and the cursor over the canvas's own parts.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QMouseEvent>

// Decides which objects the grips work on, sends a press to the grip under it and chooses the
// cursor. The grips are kept by m_handles, which reads its transform and objects through the
// handles... methods; updateHandles makes it refresh after a change. transformableSelection gives
// all of the objects or none: a tool mode or one locked root object empties it.
QList<ECBaseObject*> ECDocumentCanvasView::transformableSelection() const
{
    if (m_toolsMode)
        return {};
    QList<ECBaseObject*> objects;
    for (ECBaseObject* object : allSelectedRootObjects()) {
        // An object that has left its artboard can no longer be transformed, but does not stop the
        // others.
        if (!object->objectsContainer())
            continue;
        // A locked object in the selection keeps the grips away from all of it.
        if (object->locked())
            return {};
        // The objects share one artboard, that of the first one taken.
        if (!objects.isEmpty() && object->objectsContainer() != objects.first()->objectsContainer())
            continue;
        objects.append(object);
    }
    return objects;
}

ECCanvasViewTransform ECDocumentCanvasView::handlesViewTransform() const { return { m_origin, m_zoom }; }

QList<ECBaseObject*> ECDocumentCanvasView::handlesTransformableObjects() const
{
    return m_isUserEditable ? transformableSelection() : QList<ECBaseObject*>();
}

ECBaseObject* ECDocumentCanvasView::handlesColorStopsObject() const
{
    // Of a single selected object that may be edited, also in tool modes.
    const QList<ECBaseObject*> selection = selectedObjects();
    // Unlike transformableSelection this does not look at m_toolsMode. With two or more objects
    // selected there is no object whose colour stops could be shown.
    if (m_isUserEditable && selection.size() == 1 && selection.first()->objectsContainer()
        && !selection.first()->locked())
        return selection.first();
    return nullptr;
}

void ECDocumentCanvasView::updateHandles()
{
    // During teardown neither the grips nor the delegates may be touched any more.
    if (m_tornDown)
        return;
    // Delegates hear of it just when the refresh reports a change, so calling this often is cheap
    // for them.
    if (m_handles.refresh())
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidUpdateHandles(this); });
}

QList<ECDocumentCanvasViewHandle*> ECDocumentCanvasView::currentHandles() const { return m_handles.handles(); }

ECDocumentCanvasViewHandle* ECDocumentCanvasView::handleAtViewPoint(const QPointF& point) const
{
    return m_handles.handleAt(point);
}

bool ECDocumentCanvasView::handlesMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    ECDocumentCanvasViewHandle* handle = handleAtViewPoint(event->position());
    if (!handle)
        return false;
    switch (handle->kind()) {
    case ECDocumentCanvasViewHandle::Color: {
        bool accepted = false;
        // A delegate may change the selection and so destroy the grip while the others are still
        // to be asked; the guard then turns null and ends the asking.
        QPointer<ECDocumentCanvasViewHandle> guard(handle);
        forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) {
            // The first delegate that accepts gets the edit; later ones are not asked.
            if (!accepted && guard && guard->colorHandle())
                accepted
                    = delegate->canvasRequestsEditOfColorHandle(this, guard->colorHandle(), event->position(), guard);
        });
        // If no delegate takes the colour grip the press goes on, in mousePressEvent to the
        // selection.
        return accepted;
    }
    case ECDocumentCanvasViewHandle::Resize:
        beginResize(handle->index(), event->position());
        return true;
    case ECDocumentCanvasViewHandle::Rotate:
        beginRotate(event->position());
        return true;
    }
    return false;
}

void ECDocumentCanvasView::updateCursorForViewPoint(const QPointF& point)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The order of the branches follows the order of presses: rulers before grips, so the cursor
    // announces what a press would do.
    if (!m_isUserEditable || m_toolsMode) {
        // The mode draws its own grips; the plain arrow suits them.
    } else if (showsRulers() && (horizontalRulerRect().contains(point) || verticalRulerRect().contains(point))) {
        // Dragging out of the horizontal ruler gives a guide that moves up and down, hence the
        // vertical split cursor.
        shape = horizontalRulerRect().contains(point) ? Qt::SplitVCursor : Qt::SplitHCursor;
    } else if (ECDocumentCanvasViewHandle* handle = handleAtViewPoint(point)) {
        shape = m_handles.cursorFor(handle);
    } else if (ECObjectsContainerRulerGuide* guide = m_rulers.guideAt(point)) {
        shape = guide->isHorizontal() ? Qt::SplitVCursor : Qt::SplitHCursor;
    }
    // Avoids setting the same cursor again on each pointer move.
    if (cursor().shape() != shape)
        setCursor(shape);
}
