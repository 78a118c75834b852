// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECLineObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECLineObject>(QStringLiteral("Line"), QSizeF(200, 8));
}

ECLineObject::ECLineObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
