// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECLoopedRectObject.h"

namespace {
const bool registered
    = ECBaseObject::registerKind<ECLoopedRectObject>(QStringLiteral("Looped Rectangle"), QSizeF(100, 100));
// Uses Kind::LoopedRect, whereas the name registered above is "Looped Rectangle"; the two are
// separate identifiers for the same class.
const bool shaped = ECShapeGeometry::registerKind(
    ECShapeGeometry::Kind::LoopedRect, ECLoopedRectObject::kindParameters(), &ECLoopedRectObject::kindOutline);
}

ECLoopedRectObject::ECLoopedRectObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECLoopedRectObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The thickness must be at least 0.01, while loopSize may go down to 0. Their defaults are
    // 0.35 and 0.5.
    return {
        P::real("thickness", 0.01, 1, 0.35, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")),
        P::real("loopSize", 0, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Loop Size")),
    };
}

QPainterPath ECLoopedRectObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Both numbers are doubles, so only their order tells the band's thickness from the size of
    // the loops.
    return ECShapeGeometry::loopedRect(rect, values.real("thickness"), values.real("loopSize"));
}
