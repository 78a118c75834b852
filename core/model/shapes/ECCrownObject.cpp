// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCrownObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECCrownObject>(QStringLiteral("Crown"), QSizeF(120, 100));
// Needed besides the line above: that one registers the object class by name, this one the
// parameters and outline by kind.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Crown, ECCrownObject::kindParameters(),
                                                  &ECCrownObject::kindOutline);
}

ECCrownObject::ECCrownObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECCrownObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The points start at 5 and cannot be declared below 2. The depth stays between 0.05 and 0.95,
    // short of both 0 and 1, while ballSize may use either end.
    return {
        P::integer("numberOfPoints", 2, 20, 5, QT_TRANSLATE_NOOP("ECShapeObject", "Points")),
        P::real("pointDepth", 0.05, 0.95, 0.55, QT_TRANSLATE_NOOP("ECShapeObject", "Point Depth")),
        P::real("ballSize", 0, 1, 0.35, QT_TRANSLATE_NOOP("ECShapeObject", "Balls")),
    };
}

QPainterPath ECCrownObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Hands over the point count, depth and ball size in the order that crown takes them.
    return ECShapeGeometry::crown(rect, values.integer("numberOfPoints"), values.real("pointDepth"),
                                  values.real("ballSize"));
}
