// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECDocumentCanvasView;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// A piece of direct manipulation on the canvas (handles, drags, guides, tool modes). The
// canvas offers each mouse and key event to its installed interactions, highest priority
// first, after the delegates allowed it and only while the canvas is user editable; an
// interaction that answers true consumes the event. Events nobody consumes fall back to
// the canvas's own selection handling. Interactions also draw above the selection.
class ECDocumentCanvasViewInteraction {
public:
    virtual ~ECDocumentCanvasViewInteraction() = default;

    virtual bool mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    virtual bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    virtual bool mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    virtual bool keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    virtual bool keyRelease(ECDocumentCanvasView* canvas, QKeyEvent* event)
    {
        (void)canvas;
        (void)event;
        return false;
    }
    // True when Escape ended something of this interaction.
    virtual bool handleEscape(ECDocumentCanvasView* canvas)
    {
        (void)canvas;
        return false;
    }
    // Painter in view coordinates.
    virtual void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
    {
        (void)canvas;
        (void)painter;
    }
    // The zoom, scroll position or document layout changed.
    virtual void viewGeometryDidChange(ECDocumentCanvasView* canvas) { (void)canvas; }
};
