// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECCanvasHandles.h"
#include "core/canvas/ECDocumentCanvasViewInteraction.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <memory>

class ECBaseObject;
class ECCanvasModifiersHelpStack;
class ECCanvasRulers;
class ECCanvasSnapper;
class ECObjectsContainer;

// A drag in progress on the canvas. The canvas makes one at the press that starts it, offers it
// the mouse moves and modifier keys the installed interactions leave, lets it draw between the
// selection and the grips, and ends it at the left button's release, at Escape (cancelled), or
// when something else takes the canvas over. Each kind holds its own state.
class ECCanvasDrag : public ECDocumentCanvasViewInteraction {
public:
    // Cancelled, the drag takes back what it did; otherwise what it did stays.
    virtual void end(ECDocumentCanvasView* canvas, bool cancel) = 0;
    // A modifier key went down or up; false leaves the key to the canvas.
    virtual bool modifiersChanged(ECDocumentCanvasView* canvas, Qt::KeyboardModifiers modifiers)
    {
        (void)canvas;
        (void)modifiers;
        return true;
    }
    // The grips are hidden while the selection itself is carried.
    virtual bool showsGrips() const { return true; }
    // Whether the arrow keys may nudge the selection meanwhile.
    virtual bool allowsNudging() const { return false; }
    // What it acted on went away: the canvas ends it as cancelled after the event.
    bool isLost() const { return m_lost; }

protected:
    void lose() { m_lost = true; }
    // What drags reach of the canvas beyond its public interface.
    static ECCanvasModifiersHelpStack& modifiersHelp(ECDocumentCanvasView* canvas);
    static ECCanvasRulers& rulers(ECDocumentCanvasView* canvas);
    static void setLiveDrawnObjects(ECDocumentCanvasView* canvas, const QList<QPointer<ECBaseObject>>& objects);
    static QList<ECBaseObject*> objectsPickedByRubberBand(const ECDocumentCanvasView* canvas, const QRectF& band,
                                                          ECObjectsContainer* container,
                                                          const QList<ECBaseObject*>& picked);

private:
    bool m_lost = false;
};

// Moving, resizing and rotating objects of one artboard: one undo step, opened at the first
// change, snapping unless Ctrl is held, the snapped lines drawn while they hold.
class ECCanvasTransformDrag : public ECCanvasDrag {
public:
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool modifiersChanged(ECDocumentCanvasView* canvas, Qt::KeyboardModifiers modifiers) override;
    void end(ECDocumentCanvasView* canvas, bool cancel) override;
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    ~ECCanvasTransformDrag() override;

protected:
    ECCanvasTransformDrag(const QList<ECBaseObject*>& objects, const QPointF& viewPoint);
    // False while the drag has not started changing anything (a press not yet moved far enough).
    virtual bool isUnderway() const { return true; }
    virtual void moveTo(ECDocumentCanvasView* canvas, const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    // One step to m_lastPoint, given in the artboard's points.
    virtual void apply(ECDocumentCanvasView* canvas, const QPointF& point, bool snapping) = 0;
    void openUndoGroup(ECDocumentCanvasView* canvas, const QString& nameKey);
    // Made at the first step that snaps.
    ECCanvasSnapper& snapper(ECDocumentCanvasView* canvas);
    void setSnapped(bool x, double lineX, bool y, double lineY);

    QPointer<ECObjectsContainer> m_container;
    QList<QPointer<ECBaseObject>> m_objects;
    QList<QPointF> m_startPositions;
    QPointF m_pressPoint; // view points
    QPointF m_lastPoint;
    Qt::KeyboardModifiers m_modifiers;

private:
    bool m_groupOpen = false;
    std::unique_ptr<ECCanvasSnapper> m_snapper;
    // The snapped lines, in the artboard's points.
    bool m_snappedX = false, m_snappedY = false;
    double m_snapLineX = 0, m_snapLineY = 0;
};

// A press on the selection: once the mouse went a few points it carries the unlocked selected
// roots, with Shift along one axis only.
class ECCanvasMoveDrag : public ECCanvasTransformDrag {
public:
    // Nothing to carry (all locked or off the artboards) makes no drag.
    static std::unique_ptr<ECCanvasMoveDrag> begin(const QList<ECBaseObject*>& selectedRoots, const QPointF& viewPoint);
    bool showsGrips() const override { return !m_moving; }

protected:
    bool isUnderway() const override { return m_moving; }
    void moveTo(ECDocumentCanvasView* canvas, const QPointF& viewPoint, Qt::KeyboardModifiers modifiers) override;
    void apply(ECDocumentCanvasView* canvas, const QPointF& point, bool snapping) override;

private:
    using ECCanvasTransformDrag::ECCanvasTransformDrag;
    bool m_moving = false;
    QRectF m_startBounds; // artboard points
};

// A grip drag: the objects and the frame their grips were drawn on.
class ECCanvasGripDrag : public ECCanvasTransformDrag {
protected:
    ECCanvasGripDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                     const ECCanvasHandles::GripGeometry& frame, const QPointF& viewPoint);
    QList<QSizeF> m_startScales;
    QList<double> m_startRotations;
    QPointF m_startCentre; // artboard points
    QSizeF m_startSize;
    double m_startRotation = 0;
    bool m_severalObjects = false;
};

// A resize grip (0 top left, clockwise to 7 left): Shift keeps the proportions, Alt resizes
// about the centre; several objects scale with their box.
class ECCanvasResizeDrag : public ECCanvasGripDrag {
public:
    // No drag for an invalid grip or frame, or no objects.
    static std::unique_ptr<ECCanvasResizeDrag> begin(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                                                     const ECCanvasHandles::GripGeometry& frame, int grip,
                                                     const QPointF& viewPoint);

protected:
    void apply(ECDocumentCanvasView* canvas, const QPointF& point, bool snapping) override;

private:
    ECCanvasResizeDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                       const ECCanvasHandles::GripGeometry& frame, int grip, const QPointF& viewPoint);
    int m_grip;
};

// The rotate grip: turns about the frame's centre, with Shift in steps of 15 degrees.
class ECCanvasRotateDrag : public ECCanvasGripDrag {
public:
    static std::unique_ptr<ECCanvasRotateDrag> begin(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                                                     const ECCanvasHandles::GripGeometry& frame,
                                                     const QPointF& viewPoint);

protected:
    void apply(ECDocumentCanvasView* canvas, const QPointF& point, bool snapping) override;

private:
    ECCanvasRotateDrag(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& objects,
                       const ECCanvasHandles::GripGeometry& frame, const QPointF& viewPoint);
};

// A guide dragged out of a ruler or along; the rulers hold and draw it, a release puts it down.
class ECCanvasGuideDrag : public ECCanvasDrag {
public:
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    bool mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    void end(ECDocumentCanvasView* canvas, bool cancel) override;
};

// A drag from empty space selects what the band touches on the artboard it started on (else
// the first it crosses), added to the selection with Shift; Escape brings back the selection
// from before the press.
class ECCanvasRubberBandDrag : public ECCanvasDrag {
public:
    ECCanvasRubberBandDrag(const QPointF& viewPoint, ECObjectsContainer* container, bool adds,
                           const QList<ECBaseObject*>& selectionAtPress);
    bool mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event) override;
    void end(ECDocumentCanvasView* canvas, bool cancel) override;
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    bool modifiersChanged(ECDocumentCanvasView*, Qt::KeyboardModifiers) override { return false; }
    bool allowsNudging() const override { return true; }

private:
    QList<ECBaseObject*> selectionAtPress() const;

    QPointF m_pressPoint; // view points
    QPointF m_end;
    bool m_active = false;
    bool m_adds;
    QPointer<ECObjectsContainer> m_container;
    QList<QPointer<ECBaseObject>> m_selectionAtPress;
};
