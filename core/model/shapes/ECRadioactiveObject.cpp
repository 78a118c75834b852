// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRadioactiveObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECRadioactiveObject>(QStringLiteral("Radioactive"), QSizeF(100, 100));
}

ECRadioactiveObject::ECRadioactiveObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
