// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRegularConvexObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECRegularConvexObject>(QStringLiteral("Regular Polygon"), QSizeF(100, 100));
}

ECRegularConvexObject::ECRegularConvexObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
