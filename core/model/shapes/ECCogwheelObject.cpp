// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCogwheelObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECCogwheelObject>(QStringLiteral("Cogwheel"), QSizeF(100, 100));
}

ECCogwheelObject::ECCogwheelObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
