// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECArrowObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECArrowObject>(QStringLiteral("Arrow"), QSizeF(200, 100));
}

ECArrowObject::ECArrowObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
