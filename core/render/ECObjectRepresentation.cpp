// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/render/ECObjectRepresentation.h"

#include "core/render/ECUnsharedPath.h"

ECObjectRepresentation::ECObjectRepresentation(const ECBaseObject* object, quint64 magic, QPainterPath outline,
                                               QRectF drawingBounds, bool keepsOutline)
    : m_object(object)
    , m_magic(magic)
    , m_outline(std::move(outline))
    , m_drawingBounds(drawingBounds)
    , m_keepsOutline(keepsOutline)
{
    // Handed out shared when large (ecReadableCopy), to threads that may draw at once.
    ecPrepareForSharedReading(m_outline);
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
        collect(plane.subPlanes, typeFlags, onlyVisible, onlyUsed, out);
    }
}

} // namespace

QList<ECCompositorPlane> ECObjectRepresentation::allOrderedPlanesAndSubPlanesMatchingTypeFlags(
    int typeFlags, bool onlyReturnVisible, bool onlyReturnUsedInTheCurrentRenderingPass) const
{
    QList<ECCompositorPlane> result;
    collect(m_planes, typeFlags, onlyReturnVisible, onlyReturnUsedInTheCurrentRenderingPass, &result);
    return result;
}
