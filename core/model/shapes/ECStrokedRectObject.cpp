// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedRectObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECStrokedRectObject>(QStringLiteral("Stroked Rectangle"), QSizeF(100, 100));
}

ECStrokedRectObject::ECStrokedRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
