// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECCanvasViewTransform.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

class ECObjectsContainer;
class ECObjectsContainerRulerGuide;
class QPainter;

// The rulers along the top and left of the canvas, in the document's unit from the active
// artboard's top left, and that artboard's ruler guides: drawing them, finding them under
// the mouse, and dragging a guide out of a ruler, along, or back into it to delete it.
class ECCanvasRulers {
public:
    // What the rulers ask of the canvas.
    class Host {
    public:
        virtual ~Host() = default;
        // The area left of and above the scroll bars, in view points.
        virtual QRectF rulersViewport() const = 0;
        virtual ECCanvasViewTransform rulersViewTransform() const = 0;
        // The artboard measured from, nullptr for none; the rulers show only while the canvas
        // lays it out.
        virtual ECObjectsContainer* rulersObjectsContainer() const = 0;
        virtual bool rulersObjectsContainerIsLaidOut(const ECObjectsContainer* container) const = 0;
        // The selection's extent on that artboard in its points, null for none.
        virtual QRectF rulersSelectionBounds(const ECObjectsContainer* container) const = 0;
        virtual int rulersMeasurementUnit() const = 0;
    };

    static constexpr double thickness = 20.0;
    // Distance, in view points, within which a press grabs a guide.
    static constexpr double guideHitDistance = 4.0;
    // Labelled ticks are at least this far apart on screen.
    static constexpr double minimumLabelSpacing = 56.0;

    // The labelled step in units (1, 2 or 5 times a power of ten, the smallest that leaves
    // room) and how many minor ticks divide it (10, 5, 2 or 1, whichever stays readable).
    struct Scale {
        double step = 1;
        int subdivisions = 1;
    };
    static Scale scaleForPixelsPerUnit(double pixelsPerUnit);
    struct Tick {
        double at = 0; // view points along the ruler, on the pixel centre
        double length = 0;
        QString label; // empty for minor ticks
    };
    // The ticks between `from` and `to` (view points along the ruler) when value 0 lies at
    // `origin`.
    static QList<Tick> ticks(double from, double to, double origin, double pixelsPerUnit);

    explicit ECCanvasRulers(const Host& host)
        : m_host(host)
    {
    }

    bool isShown() const;
    QRectF horizontalRect() const;
    QRectF verticalRect() const;
    ECObjectsContainerRulerGuide* guideAt(const QPointF& viewPoint) const;

    enum class Press { Ignored, Corner, GuideDrag };
    // A press on a ruler starts dragging out a new guide, one on a guide moves it.
    Press mousePress(const QPointF& viewPoint);
    bool isDraggingGuide() const { return m_drag.active; }
    void dragGuide(const QPointF& viewPoint);
    // Puts the dragged guide where it was let go, or deletes it there.
    void dropGuide(const QPointF& viewPoint);
    void cancelGuideDrag() { m_drag = GuideDrag(); }

    void paintGuides(QPainter* painter) const;
    void paintRulers(QPainter* painter) const;

private:
    struct GuideDrag {
        bool active = false;
        QPointer<ECObjectsContainer> container;
        QPointer<ECObjectsContainerRulerGuide> guide; // nullptr for a new one
        bool isHorizontal = true;
        QPointF pressPoint; // view points
        QPointF lastPoint;
        double position = 0; // container points
        bool overRuler = false;
    };
    double guidePositionForViewPoint(const QPointF& viewPoint) const;
    bool guideDropRemoves(const QPointF& viewPoint) const;

    const Host& m_host;
    GuideDrag m_drag;
};
