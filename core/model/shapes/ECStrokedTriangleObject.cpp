// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedTriangleObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECStrokedTriangleObject>(QStringLiteral("Stroked Triangle"), QSizeF(100, 100));
}

ECStrokedTriangleObject::ECStrokedTriangleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
