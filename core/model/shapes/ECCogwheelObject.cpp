// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCogwheelObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECCogwheelObject>(QStringLiteral("Cogwheel"), QSizeF(100, 100));
// Static start-up within one source file runs from top to bottom, so the class is registered by
// the line above before its geometry is registered here.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Cogwheel, ECCogwheelObject::kindParameters(),
                                                  &ECCogwheelObject::kindOutline);
}

ECCogwheelObject::ECCogwheelObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECCogwheelObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Teeth run from 3 to 200 and start at 12. The ranges of toothDepth and holeRadius are
    // independent of each other, so the outline can be asked for a depth of 0.6 together with a
    // hole of 0.9.
    return {
        P::integer("numberOfTeeth", 3, 200, 12, QT_TRANSLATE_NOOP("ECShapeObject", "Teeth")),
        P::real("toothDepth", 0.02, 0.6, 0.2, QT_TRANSLATE_NOOP("ECShapeObject", "Tooth Depth")),
        P::real("holeRadius", 0, 0.9, 0.35, QT_TRANSLATE_NOOP("ECShapeObject", "Hole")),
    };
}

QPainterPath ECCogwheelObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Depth comes before hole; both are doubles, so the compiler would accept them the other way
    // round.
    return ECShapeGeometry::cogwheel(rect, values.integer("numberOfTeeth"), values.real("toothDepth"),
                                     values.real("holeRadius"));
}
