// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class ECBaseObject;
class ECColorHandle;
class ECDocumentCanvasView;
class ECObjectsContainer;
class QEvent;
class QMenu;
class QPointF;

// Told by a canvas about its state; several per canvas, not owned. Every method has an
// empty default. Calls come on the main thread, in the order the delegates were added.
class ECDocumentCanvasViewDelegate {
public:
    virtual ~ECDocumentCanvasViewDelegate() = default;

    virtual void zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas) { (void)canvas; }
    virtual void scrollOffsetOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas) { (void)canvas; }
    virtual void canvasDidUpdateHandles(ECDocumentCanvasView* canvas) { (void)canvas; }

    // A menu for the objects under the mouse (front-most first), or nullptr. The canvas
    // takes the menu, pops it up and deletes it when it closes.
    virtual QMenu* canvasRequestsMenuForHitObjects(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& hitObjects)
    {
        (void)canvas;
        (void)hitObjects;
        return nullptr;
    }
    // Asked before every mouse and key event; false drops the event.
    virtual bool canvasShouldHandleEvent(ECDocumentCanvasView* canvas, QEvent* event)
    {
        (void)canvas;
        (void)event;
        return true;
    }
    virtual bool canvasRequestsEditOfColorHandle(ECDocumentCanvasView* canvas, ECColorHandle* colorHandle,
                                                 const QPointF& atViewPoint, QObject* withAssociatedHandle)
    {
        (void)canvas;
        (void)colorHandle;
        (void)atViewPoint;
        (void)withAssociatedHandle;
        return false;
    }

    virtual void selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView* canvas) { (void)canvas; }
    virtual void canvasDidEnterFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer,
                                         const QList<ECBaseObject*>& andRootObjects)
    {
        (void)canvas;
        (void)forObjectContainer;
        (void)andRootObjects;
    }
    virtual void canvasDidExitFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer)
    {
        (void)canvas;
        (void)forObjectContainer;
    }
    virtual void canvasDidChangeRootLevelObjectsForFocusMode(ECDocumentCanvasView* canvas) { (void)canvas; }

    virtual void canvasDidChangeModifierHelpStack(ECDocumentCanvasView* canvas) { (void)canvas; }
    virtual void canvasDidEnterSingleObjectToolMode(ECDocumentCanvasView* canvas) { (void)canvas; }
    virtual void canvasDidExitSingleObjectToolMode(ECDocumentCanvasView* canvas) { (void)canvas; }
};
