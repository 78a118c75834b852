// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECPathClipartSingleObjectToolsModeAdaptor.h"

// Lets a cast decide whether the object is clipart, so a null object also gives nullptr; the
// canvas plays no part.
ECPathClipartSingleObjectToolsModeAdaptor* ECPathClipartSingleObjectToolsModeAdaptor::adaptorForObject(
    ECDocumentCanvasView*, ECBaseObject* object)
{
    auto* clipart = qobject_cast<ECPathClipartObject*>(object);
    return clipart ? new ECPathClipartSingleObjectToolsModeAdaptor(clipart) : nullptr;
}
