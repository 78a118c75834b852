// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECArcObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECArcObject>(QStringLiteral("Arc"), QSizeF(100, 100));
}

ECArcObject::ECArcObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
