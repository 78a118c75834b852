// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECCanvasViewTransform.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <Qt>

class ECBaseObject;
class ECDocumentCanvasViewHandle;
class QObject;
class QPainter;

// The grips the canvas shows: eight resize grips and a rotate grip around the selection,
// and the colour stops of the selected object's gradients. Keeps one handle object per grip
// across updates, draws them and finds them under the mouse; dragging them is the canvas's.
class ECCanvasHandles {
public:
    // What the grips ask of the canvas.
    class Host {
    public:
        virtual ~Host() = default;
        virtual ECCanvasViewTransform handlesViewTransform() const = 0;
        // The unlocked selected roots of one artboard the grips act on; empty when no grips show.
        virtual QList<ECBaseObject*> handlesTransformableObjects() const = 0;
        // The one selected object whose gradient stops show, nullptr for none.
        virtual ECBaseObject* handlesColorStopsObject() const = 0;
    };

    // Distance, in view points, within which a grip is hit.
    static constexpr double hitRadius = 6.0;

    struct GripGeometry {
        bool valid = false;
        QPointF centre; // container points
        QSizeF size; // unrotated frame
        double rotation = 0; // degrees
        QPointF points[8]; // resize grips, container points
        QPointF containerOffset; // the artboard's place in the document
        QPointF rotateGrip; // view points
        QPointF topCentreInView;
    };
    // Unit direction of a resize grip (0 top left, clockwise to 7 left) in the frame's axes.
    static QPointF gripDirection(int grip);

    // The handles are children of owner.
    ECCanvasHandles(const Host& host, QObject* owner)
        : m_host(host)
        , m_owner(owner)
    {
    }

    GripGeometry gripGeometry() const;
    // Follows the selection and the view; true when the shown grips changed.
    bool refresh();
    QList<ECDocumentCanvasViewHandle*> handles() const { return m_handles; }
    // Colour stops lie inside the object and win over its grips.
    ECDocumentCanvasViewHandle* handleAt(const QPointF& viewPoint) const;
    // The cursor over a handle: the double arrow along a resize grip's outward direction.
    Qt::CursorShape cursorFor(const ECDocumentCanvasViewHandle* handle) const;
    // The resize and rotate grips are left out while the selection is being moved.
    void paint(QPainter* painter, bool withGrips) const;
    // Drops every handle at once (the canvas is going away).
    void clear();

private:
    const Host& m_host;
    QObject* m_owner;
    QList<ECDocumentCanvasViewHandle*> m_handles;
};
