// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECShineObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECShineObject>(QStringLiteral("Shine"), QSizeF(100, 100));
}

ECShineObject::ECShineObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
