// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECTriangleObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECTriangleObject>(QStringLiteral("Triangle"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Triangle, ECTriangleObject::kindParameters(),
                                                  &ECTriangleObject::kindOutline);
}

ECTriangleObject::ECTriangleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECTriangleObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // cornerRadius starts at 0, so a new triangle has no corner rounding until the value is
    // raised; apexPosition starts at 0.5, the middle of its range.
    return {
        P::real("apexPosition", 0, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Top Corner")),
        P::real("cornerRadius", 0, 1, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Corner Rounding")),
    };
}

QPainterPath ECTriangleObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Both values are doubles declared from 0 to 1, so a swapped pair would compile and still be
    // in range; the order must follow triangle().
    return ECShapeGeometry::triangle(rect, values.real("apexPosition"), values.real("cornerRadius"));
}
