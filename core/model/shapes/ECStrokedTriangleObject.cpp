// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedTriangleObject.h"

namespace {
const bool registered
    = ECBaseObject::registerKind<ECStrokedTriangleObject>(QStringLiteral("Stroked Triangle"), QSizeF(100, 100));
// The order of static initialisation between source files is not fixed, so another file's static
// initialisers cannot count on this kind being present.
const bool shaped
    = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::StrokedTriangle, ECStrokedTriangleObject::kindParameters(),
                                    &ECStrokedTriangleObject::kindOutline);
}

ECStrokedTriangleObject::ECStrokedTriangleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECStrokedTriangleObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // With its default of 0.5 the top corner starts halfway through its range of 0 to 1; thickness
    // starts at 0.35 and is declared down to 0.01.
    return {
        P::real("apexPosition", 0, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Top Corner")),
        P::real("thickness", 0.01, 1, 0.35, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")),
    };
}

QPainterPath ECStrokedTriangleObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::strokedTriangle(rect, values.real("apexPosition"), values.real("thickness"));
}
