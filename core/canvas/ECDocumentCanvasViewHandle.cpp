// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasViewHandle.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"

// Fixes a grip's identity at construction, leaving only its position to change; the objects it
// refers to are tracked, not owned, and read as null once destroyed.
ECDocumentCanvasViewHandle::ECDocumentCanvasViewHandle(Kind kind, int index, ECBaseObject* object,
                                                       ECColorHandle* colorHandle, QObject* associatedObject,
                                                       QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_index(index)
    , m_object(object)
    , m_colorHandle(colorHandle)
    , m_associated(associatedObject)
{
}

bool ECDocumentCanvasViewHandle::isSameGrip(Kind kind, int index, const ECBaseObject* object,
                                            const QObject* associatedObject) const
{
    // The colour handle is left out, so a different one alone doesn't make a new grip. A destroyed
    // object compares as null and no longer matches any live one.
    return m_kind == kind && m_index == index && m_object == object && m_associated == associatedObject;
}
