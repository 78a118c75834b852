// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStarObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECStarObject>(QStringLiteral("Star"), QSizeF(100, 100));
// The parameter list is built here and the outline function passed by address, so both are on
// record under Kind::Star.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Star, ECStarObject::kindParameters(),
                                                  &ECStarObject::kindOutline);
}

ECStarObject::ECStarObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECStarObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // A star starts with 5 points out of a range of 3 to 200, and with an inner radius of 0.382
    // out of 0.05 to 1.
    return {
        P::integer("numberOfPoints", 3, 200, 5, QT_TRANSLATE_NOOP("ECShapeObject", "Points")),
        P::real("innerRadius", 0.05, 1, 0.382, QT_TRANSLATE_NOOP("ECShapeObject", "Inner Radius")),
    };
}

QPainterPath ECStarObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::star(rect, values.integer("numberOfPoints"), values.real("innerRadius"));
}
