// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRectObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECRectObject>(QStringLiteral("Rectangle"), QSizeF(100, 100));
}

ECRectObject::ECRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
