// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECLineObject.h"

namespace {
// Since the frame's height is the thickness, a frame of the registered size of 200 by 8 gives a
// bar 8 thick.
const bool registered = ECBaseObject::registerKind<ECLineObject>(QStringLiteral("Line"), QSizeF(200, 8));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Line, ECLineObject::kindParameters(),
                                                  &ECLineObject::kindOutline);
}

ECLineObject::ECLineObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECLineObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // A choice among three whole numbers, 0, 1 and 2, starting at 0. Thickness is not listed
    // because the frame already gives it.
    return { P::integer("capStyle", 0, 2, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Line Ends")) };
}

QPainterPath ECLineObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::line(rect, values.integer("capStyle"));
}

ECShapeObject::ParameterEditor ECLineObject::parameterEditor(const ECShapeGeometry::Parameter& parameter) const
{
    // The numbers stand for choices rather than amounts, so they are offered as a menu; other keys
    // would fall through to the base class.
    if (parameter.key == QLatin1String("capStyle"))
        return lineEndMenu();
    return ECShapeObject::parameterEditor(parameter);
}
