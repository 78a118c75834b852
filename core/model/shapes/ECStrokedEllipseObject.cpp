// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedEllipseObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECStrokedEllipseObject>(QStringLiteral("Stroked Ellipse"), QSizeF(100, 100));
}

ECStrokedEllipseObject::ECStrokedEllipseObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
