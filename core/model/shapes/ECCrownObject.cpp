// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCrownObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECCrownObject>(QStringLiteral("Crown"), QSizeF(120, 100));
}

ECCrownObject::ECCrownObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
