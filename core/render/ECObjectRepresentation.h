// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/render/ECCompositorPlane.h"

#include <QPainterPath>
#include <QPointer>
#include <QRectF>

#include <memory>

class ECBaseObject;

// What a compositor keeps per object: its outline after distorters (object coordinates),
// the bounds of everything it paints and its planes, valid while the object's content
// number stays the same. The outline is its own (shared with no object) and only read,
// prepared to be handed out shared when it is large (ecReadableCopy).
//
// A small outline that a path makes of its own nodes is not kept: it is made again when
// drawn, which costs about what the copy per read of a kept one does, and kept it would
// double what a drawing of hundreds of thousands of paths holds.
class ECObjectRepresentation {
public:
    // keepsOutline false: the object's outline is not kept (a text drawn in pieces); outline is empty.
    ECObjectRepresentation(const ECBaseObject* object, quint64 magic, QPainterPath outline, QRectF drawingBounds,
                           bool keepsOutline = true);

    const ECBaseObject* object() const { return m_object; }
    quint64 contentMagicNumber() const { return m_magic; }
    // Nullptr when the outline is not kept (made again from the object when needed).
    const QPainterPath* keptOutline() const
    {
        return m_extras && m_extras->keepsOutline ? &m_extras->outline : nullptr;
    }
    // Whether an outline is made again cheaply rather than kept.
    static bool isCheapToMakeAgain(const ECBaseObject* object, const QPainterPath& outline);
    // Container coordinates.
    QRectF drawingBounds() const { return m_drawingBounds; }

    // Planes back to front, sub-planes following their plane. typeFlags 0 matches all.
    QList<ECCompositorPlane> allOrderedPlanesAndSubPlanesMatchingTypeFlags(
        int typeFlags, bool onlyReturnVisible, bool onlyReturnUsedInTheCurrentRenderingPass) const;
    void setPlanes(const QList<ECCompositorPlane>& planes);
    const QList<ECCompositorPlane>& planes() const;

private:
    // What most representations lack (a drawing of many small paths keeps neither): held
    // apart so that a representation is 56 bytes, malloc's 64-byte class.
    struct Extras {
        QPainterPath outline;
        bool keepsOutline = false;
        QList<ECCompositorPlane> planes;
    };
    const ECBaseObject* m_object;
    quint64 m_magic;
    QRectF m_drawingBounds;
    std::unique_ptr<Extras> m_extras;
};
