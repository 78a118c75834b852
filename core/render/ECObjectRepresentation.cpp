// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECObjectRepresentation.h"

#include "core/model/objects/ECPathObject.h"
#include "core/render/ECUnsharedPath.h"

// Holds what a compositor remembers about one object: bounds directly, outline and planes in a
// block that is allocated only when one of them is needed. The constructor decides once whether
// the outline goes into that block. setPlanes() creates the block later if it is missing, and the
// plane queries flatten the stored tree into a list.
ECObjectRepresentation::ECObjectRepresentation(const ECBaseObject* object, quint64 magic, QPainterPath outline,
                                               QRectF drawingBounds, bool keepsOutline)
    : m_object(object)
    , m_magic(magic)
    , m_drawingBounds(drawingBounds)
{
    if (!keepsOutline || isCheapToMakeAgain(object, outline))
        return;
    m_extras = std::make_unique<Extras>();
    m_extras->keepsOutline = true;
    m_extras->outline = std::move(outline);
    // Handed out shared when large (ecReadableCopy), to threads that may draw at once.
    ecPrepareForSharedReading(m_extras->outline);
}

bool ECObjectRepresentation::isCheapToMakeAgain(const ECBaseObject* object, const QPainterPath& outline)
{
    // Only a plain path's own outline: other kinds (text on a guide, shapes of many
    // parameters) and filters that reshape (distorters) may cost more to make than to keep.
    if (!object || object->metaObject() != &ECPathObject::staticMetaObject
        || outline.elementCount() >= ecSharedPathElements)
        return false;
    // Compared last because outlinePath() has to build the path; the tests above turn away other
    // kinds and large outlines first.
    return outline == object->outlinePath();
}

void ECObjectRepresentation::setPlanes(const QList<ECCompositorPlane>& planes)
{
    // With a block already there, an empty list must still be stored, or the former planes would
    // remain.
    if (planes.isEmpty() && !m_extras)
        return;
    if (!m_extras)
        m_extras = std::make_unique<Extras>();
    m_extras->planes = planes;
}

const QList<ECCompositorPlane>& ECObjectRepresentation::planes() const
{
    // Static, so that the returned reference outlives the call.
    static const QList<ECCompositorPlane> none;
    return m_extras ? m_extras->planes : none;
}

namespace {

void collect(const QList<ECCompositorPlane>& planes, int typeFlags, bool onlyVisible, bool onlyUsed,
             QList<ECCompositorPlane>* out)
{
    for (const ECCompositorPlane& plane : planes) {
        const bool matches = (typeFlags == 0 || (plane.typeFlags & typeFlags)) && (!onlyVisible || plane.visible)
            && (!onlyUsed || plane.usedInCurrentRenderingPass);
        if (matches)
            out->append(plane);
        // Runs even when the plane itself did not match: a hidden plane can still contribute a
        // visible sub-plane.
        collect(plane.subPlanes, typeFlags, onlyVisible, onlyUsed, out);
    }
}

} // namespace

QList<ECCompositorPlane> ECObjectRepresentation::allOrderedPlanesAndSubPlanesMatchingTypeFlags(
    int typeFlags, bool onlyReturnVisible, bool onlyReturnUsedInTheCurrentRenderingPass) const
{
    QList<ECCompositorPlane> result;
    collect(planes(), typeFlags, onlyReturnVisible, onlyReturnUsedInTheCurrentRenderingPass, &result);
    return result;
}
