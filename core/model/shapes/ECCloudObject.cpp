// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCloudObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECCloudObject>(QStringLiteral("Cloud"), QSizeF(140, 100));
}

ECCloudObject::ECCloudObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}
