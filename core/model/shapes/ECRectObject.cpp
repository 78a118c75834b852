// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECRectObject.h"

namespace {
// The constant exists for its initialiser: the registration runs during static initialisation.
const bool registered = ECBaseObject::registerKind<ECRectObject>(QStringLiteral("Rectangle"), QSizeF(100, 100));
// Calls kindParameters() before main, so that method must not need an application object.
// QT_TRANSLATE_NOOP there just marks the labels and translates nothing.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Rect, ECRectObject::kindParameters(),
                                                  &ECRectObject::kindOutline);
}

ECRectObject::ECRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECRectObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    return {
        P::integer("edgeMode", 0, 4, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Corners")),
        P::real("cornerSize", 0, 1, 0.25, QT_TRANSLATE_NOOP("ECShapeObject", "Corner Size")),
    };
}

QPainterPath ECRectObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // The corner size is a fraction of half the shorter side: 0.25 on a 100 by 100 frame gives
    // 12.5.
    return ECShapeGeometry::rect(rect, values.integer("edgeMode"), values.real("cornerSize"));
}

ECShapeObject::ParameterEditor ECRectObject::parameterEditor(const ECShapeGeometry::Parameter& parameter) const
{
    // The mode is a number that stands for a choice, so it gets a menu.
    if (parameter.key == QLatin1String("edgeMode"))
        return cornerMenu();
    return ECShapeObject::parameterEditor(parameter);
}
