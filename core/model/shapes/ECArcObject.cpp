// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECArcObject.h"

namespace {
// The constant is never read. Its initialiser runs during static start-up and registers the class
// under the name "Arc", so removing the line would drop the registration.
const bool registered = ECBaseObject::registerKind<ECArcObject>(QStringLiteral("Arc"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Arc, ECArcObject::kindParameters(),
                                                  &ECArcObject::kindOutline);
}

ECArcObject::ECArcObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECArcObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The arguments are key, lowest value, highest value, default and label. The defaults of 0 and
    // 180 span half a turn. QT_TRANSLATE_NOOP only marks the label for translation and leaves the
    // text as it is.
    return {
        P::real("startAngle", -360, 360, 0, QT_TRANSLATE_NOOP("ECShapeObject", "Start Angle")),
        P::real("endAngle", -360, 360, 180, QT_TRANSLATE_NOOP("ECShapeObject", "End Angle")),
        P::real("thickness", 0.01, 1, 0.3, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")),
    };
}

QPainterPath ECArcObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::arc(rect, values.real("startAngle"), values.real("endAngle"), values.real("thickness"));
}
