// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECSnowFlakeObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECSnowFlakeObject>(QStringLiteral("Snowflake"), QSizeF(100, 100));
}

ECSnowFlakeObject::ECSnowFlakeObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
