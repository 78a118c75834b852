// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECWhirlObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECWhirlObject>(QStringLiteral("Whirl"), QSizeF(100, 100));
}

ECWhirlObject::ECWhirlObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
