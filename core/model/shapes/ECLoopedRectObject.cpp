// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECLoopedRectObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECLoopedRectObject>(QStringLiteral("Looped Rectangle"), QSizeF(100, 100));
}

ECLoopedRectObject::ECLoopedRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
