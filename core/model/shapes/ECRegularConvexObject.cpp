// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRegularConvexObject.h"

namespace {
// Evaluated for its side effect during static initialisation.
const bool registered
    = ECBaseObject::registerKind<ECRegularConvexObject>(QStringLiteral("Regular Polygon"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(
    ECShapeGeometry::Kind::RegularConvex, ECRegularConvexObject::kindParameters(), &ECRegularConvexObject::kindOutline);
}

ECRegularConvexObject::ECRegularConvexObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECRegularConvexObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Arguments run key, minimum, maximum, default, label, so a new polygon is a hexagon with
    // sharp corners.
    return {
        P::integer("numberOfSides", 3, 200, 6, QT_TRANSLATE_NOOP("ECShapeObject", "Sides")),
        P::real("cornerRadius", 0, 1, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Corner Rounding")),
    };
}

QPainterPath ECRegularConvexObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // A rounding of 1 cuts each corner back to the middle of its edges, because the geometry
    // scales it by half an edge.
    return ECShapeGeometry::regularConvex(rect, values.integer("numberOfSides"), values.real("cornerRadius"));
}
