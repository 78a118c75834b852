// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECArrowObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECArrowObject>(QStringLiteral("Arrow"), QSizeF(200, 100));
// Calls kindParameters during static start-up, so that method must not rely on globals of other
// source files, which may not be initialised yet.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Arrow, ECArrowObject::kindParameters(),
                                                  &ECArrowObject::kindOutline);
}

ECArrowObject::ECArrowObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECArrowObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The flag doubleHeaded is described as an integer from 0 to 1 with default 0, which means a
    // single head.
    return { P::real("headLength", 0.05, 1, 0.4, QT_TRANSLATE_NOOP("ECShapeObject", "Head Length")),
             P::real("headWidth", 0.05, 1, 1, QT_TRANSLATE_NOOP("ECShapeObject", "Head Width")),
             P::real("shaftWidth", 0.05, 1, 0.45, QT_TRANSLATE_NOOP("ECShapeObject", "Shaft Width")),
             P::integer("doubleHeaded", 0, 1, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Double-Headed")) };
}

QPainterPath ECArrowObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // The values are fetched by key but passed on by position. The three fractions share a type,
    // so swapping two would still compile. The flag becomes a bool here: 0 gives false, 1 gives
    // true.
    return ECShapeGeometry::arrow(rect, values.real("headLength"), values.real("headWidth"), values.real("shaftWidth"),
                                  values.integer("doubleHeaded") != 0);
}

ECShapeObject::ParameterEditor ECArrowObject::parameterEditor(const ECShapeGeometry::Parameter& parameter) const
{
    // Being declared as an integer, the flag needs its own case to be edited as a yes/no value.
    if (parameter.key == QLatin1String("doubleHeaded"))
        return { QStringLiteral("BoolValueEditor"), {} };
    return ECShapeObject::parameterEditor(parameter);
}
