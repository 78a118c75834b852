// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECDotCircleObject.h"

namespace {
// The registered name "Dotted Circle" is a string of its own, separate from the class name and
// from Kind::DotCircle, so renaming the class leaves it unchanged.
const bool registered
    = ECBaseObject::registerKind<ECDotCircleObject>(QStringLiteral("Dotted Circle"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::DotCircle, ECDotCircleObject::kindParameters(),
                                                  &ECDotCircleObject::kindOutline);
}

ECDotCircleObject::ECDotCircleObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECDotCircleObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // From 1 to 360 dots, starting at 12, which puts evenly spaced dots 360 / 12 = 30 degrees
    // apart. The smallest dot size is 0.01, so it never reaches 0.
    return {
        P::integer("numberOfDots", 1, 360, 12, QT_TRANSLATE_NOOP("ECShapeObject", "Dots")),
        P::real("dotSize", 0.01, 1, 0.4, QT_TRANSLATE_NOOP("ECShapeObject", "Dot Size")),
    };
}

QPainterPath ECDotCircleObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::dotCircle(rect, values.integer("numberOfDots"), values.real("dotSize"));
}
