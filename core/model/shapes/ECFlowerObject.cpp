// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECFlowerObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECFlowerObject>(QStringLiteral("Flower"), QSizeF(100, 100));
}

ECFlowerObject::ECFlowerObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
