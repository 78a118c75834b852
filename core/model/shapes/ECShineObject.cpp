// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECShineObject.h"

namespace {
// Makes the shine shape available while the program or library loads: two namespace-scope
// constants register the object class under its name, then its parameter list and outline function
// with the geometry. Later outline requests reach kindOutline(), which unpacks the values and
// passes them to ECShapeGeometry::shine().
const bool registered = ECBaseObject::registerKind<ECShineObject>(QStringLiteral("Shine"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Shine, ECShineObject::kindParameters(),
                                                  &ECShineObject::kindOutline);
}

ECShineObject::ECShineObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECShineObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The keys must equal the Q_PROPERTY names, and the list order sets the editor order values:
    // 800, 790, 780.
    return {
        P::integer("numberOfRays", 3, 200, 16, QT_TRANSLATE_NOOP("ECShapeObject", "Rays")),
        P::real("rayWidth", 0.05, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Ray Width")),
        P::real("innerRadius", 0, 0.95, 0.2, QT_TRANSLATE_NOOP("ECShapeObject", "Inner Radius")),
    };
}

QPainterPath ECShineObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::shine(rect, values.integer("numberOfRays"), values.real("rayWidth"),
                                  values.real("innerRadius"));
}
