// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECWaveObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECWaveObject>(QStringLiteral("Wave"), QSizeF(200, 60));
}

ECWaveObject::ECWaveObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
