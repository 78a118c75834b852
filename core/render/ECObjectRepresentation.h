// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/render/ECCompositorPlane.h"

#include <QPainterPath>
#include <QPointer>
#include <QRectF>

class ECBaseObject;

// What a compositor keeps per object: its outline after distorters (object coordinates),
// the bounds of everything it paints and its planes, valid while the object's content
// number stays the same. The outline is its own (shared with no object) and only read,
// prepared to be handed out shared when it is large (ecReadableCopy).
class ECObjectRepresentation {
public:
    // keepsOutline false: the object's outline is not kept (drawn in pieces); outline is empty.
    ECObjectRepresentation(const ECBaseObject* object, quint64 magic, QPainterPath outline, QRectF drawingBounds,
                           bool keepsOutline = true);

    const ECBaseObject* object() const { return m_object; }
    quint64 contentMagicNumber() const { return m_magic; }
    const QPainterPath& outline() const { return m_outline; }
    bool keepsOutline() const { return m_keepsOutline; }
    // Container coordinates.
    QRectF drawingBounds() const { return m_drawingBounds; }

    // Planes back to front, sub-planes following their plane. typeFlags 0 matches all.
    QList<ECCompositorPlane> allOrderedPlanesAndSubPlanesMatchingTypeFlags(
        int typeFlags, bool onlyReturnVisible, bool onlyReturnUsedInTheCurrentRenderingPass) const;
    void setPlanes(const QList<ECCompositorPlane>& planes) { m_planes = planes; }
    const QList<ECCompositorPlane>& planes() const { return m_planes; }

private:
    const ECBaseObject* m_object;
    quint64 m_magic;
    QPainterPath m_outline;
    QRectF m_drawingBounds;
    bool m_keepsOutline = true;
    QList<ECCompositorPlane> m_planes;
};
