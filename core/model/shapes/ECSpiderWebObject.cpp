// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECSpiderWebObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECSpiderWebObject>(QStringLiteral("Spider Web"), QSizeF(100, 100));
}

ECSpiderWebObject::ECSpiderWebObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
