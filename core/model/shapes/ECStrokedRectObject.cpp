// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedRectObject.h"

namespace {
const bool registered
    = ECBaseObject::registerKind<ECStrokedRectObject>(QStringLiteral("Stroked Rectangle"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(
    ECShapeGeometry::Kind::StrokedRect, ECStrokedRectObject::kindParameters(), &ECStrokedRectObject::kindOutline);
}

ECStrokedRectObject::ECStrokedRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECStrokedRectObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // edgeMode is a whole number from 0 to 4 that starts at 0; the other two are reals that both
    // start at 0.25. cornerSize may go down to 0, thickness only to 0.01.
    return {
        P::real("thickness", 0.01, 1, 0.25, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")),
        P::integer("edgeMode", 0, 4, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Corners")),
        P::real("cornerSize", 0, 1, 0.25, QT_TRANSLATE_NOOP("ECShapeObject", "Corner Size")),
    };
}

QPainterPath ECStrokedRectObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Thickness and corner size are both doubles, so swapping them would still compile; the order
    // has to follow strokedRect().
    return ECShapeGeometry::strokedRect(rect, values.real("thickness"), values.integer("edgeMode"),
                                        values.real("cornerSize"));
}

// Only edgeMode gets an editor of its own here, a menu for its few whole numbers; thickness and
// cornerSize fall through to the base class.
ECShapeObject::ParameterEditor ECStrokedRectObject::parameterEditor(const ECShapeGeometry::Parameter& parameter) const
{
    if (parameter.key == QLatin1String("edgeMode"))
        return cornerMenu();
    return ECShapeObject::parameterEditor(parameter);
}
