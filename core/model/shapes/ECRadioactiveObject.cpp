// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRadioactiveObject.h"

namespace {
// Runs once at start-up for its side effect; the bool only gives the call a place at namespace
// scope.
const bool registered
    = ECBaseObject::registerKind<ECRadioactiveObject>(QStringLiteral("Radioactive"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(
    ECShapeGeometry::Kind::Radioactive, ECRadioactiveObject::kindParameters(), &ECRadioactiveObject::kindOutline);
}

// The body is empty because it only passes the container to the base class.
ECRadioactiveObject::ECRadioactiveObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECRadioactiveObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The defaults leave a gap of 0.3 - 0.18 = 0.12 between centre and blades. The ranges are
    // separate, though, so a centre of 0.6 can meet blades starting at 0. The third value is an
    // angle, not a fraction.
    return {
        P::real("centerRadius", 0, 0.6, 0.18, QT_TRANSLATE_NOOP("ECShapeObject", "Centre")),
        P::real("bladeInnerRadius", 0, 0.95, 0.3, QT_TRANSLATE_NOOP("ECShapeObject", "Blade Start")),
        P::real("bladeAngle", 5, 115, 60, QT_TRANSLATE_NOOP("ECShapeObject", "Blade Angle")),
    };
}

QPainterPath ECRadioactiveObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Keep centre, blade start and blade angle in this order; all three are doubles.
    return ECShapeGeometry::radioactive(rect, values.real("centerRadius"), values.real("bladeInnerRadius"),
                                        values.real("bladeAngle"));
}
