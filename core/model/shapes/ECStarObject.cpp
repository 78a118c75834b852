// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStarObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECStarObject>(QStringLiteral("Star"), QSizeF(100, 100));
}

ECStarObject::ECStarObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
