// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECAtomObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECAtomObject>(QStringLiteral("Atom"), QSizeF(100, 100));
}

ECAtomObject::ECAtomObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
