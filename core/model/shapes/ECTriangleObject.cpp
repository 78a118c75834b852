// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECTriangleObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECTriangleObject>(QStringLiteral("Triangle"), QSizeF(100, 100));
}

ECTriangleObject::ECTriangleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
