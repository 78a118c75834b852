// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECWhirlObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECWhirlObject>(QStringLiteral("Whirl"), QSizeF(100, 100));
// The variable itself is not read again in this file; initialising it is what performs the
// registration.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Whirl, ECWhirlObject::kindParameters(),
                                                  &ECWhirlObject::kindOutline);
}

ECWhirlObject::ECWhirlObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECWhirlObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Twist is the one signed parameter: it runs from -1080 to 1080, so it can go either way from
    // 0, and it starts at 180.
    return {
        P::integer("numberOfArms", 1, 24, 5, QT_TRANSLATE_NOOP("ECShapeObject", "Arms")),
        P::real("twist", -1080, 1080, 180, QT_TRANSLATE_NOOP("ECShapeObject", "Twist")),
        P::real("armWidth", 0.05, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Arm Width")),
    };
}

QPainterPath ECWhirlObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // The arm count is read with integer() and the other two with real(), matching how each key is
    // declared.
    return ECShapeGeometry::whirl(rect, values.integer("numberOfArms"), values.real("twist"), values.real("armWidth"));
}
