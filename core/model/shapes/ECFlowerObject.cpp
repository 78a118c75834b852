// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECFlowerObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECFlowerObject>(QStringLiteral("Flower"), QSizeF(100, 100));
// The address of kindOutline is stored at start-up, before any flower is needed, which works
// because the function is static.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Flower, ECFlowerObject::kindParameters(),
                                                  &ECFlowerObject::kindOutline);
}

ECFlowerObject::ECFlowerObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECFlowerObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Between 3 and 60 petals, starting at 6. The depth may be 0 but stops at 0.95, unlike the
    // cloud's bumpDepth, which goes up to 1.
    return {
        P::integer("numberOfPetals", 3, 60, 6, QT_TRANSLATE_NOOP("ECShapeObject", "Petals")),
        P::real("petalDepth", 0, 0.95, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Petal Depth")),
    };
}

QPainterPath ECFlowerObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // The count is read with integer and the depth with real, as they are declared above.
    return ECShapeGeometry::flower(rect, values.integer("numberOfPetals"), values.real("petalDepth"));
}
