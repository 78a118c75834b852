// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECDotCircleObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECDotCircleObject>(QStringLiteral("Dotted Circle"), QSizeF(100, 100));
}

ECDotCircleObject::ECDotCircleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
