// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECEllipseObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECEllipseObject>(QStringLiteral("Ellipse"), QSizeF(100, 100));
}

ECEllipseObject::ECEllipseObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
