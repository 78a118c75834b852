// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECStrokedEllipseObject.h"

namespace {
const bool registered
    = ECBaseObject::registerKind<ECStrokedEllipseObject>(QStringLiteral("Stroked Ellipse"), QSizeF(100, 100));
// Initialised after the variable above it, since namespace-scope variables of one file are
// initialised from top to bottom.
const bool shaped
    = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::StrokedEllipse, ECStrokedEllipseObject::kindParameters(),
                                    &ECStrokedEllipseObject::kindOutline);
}

ECStrokedEllipseObject::ECStrokedEllipseObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECStrokedEllipseObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    return { P::real("thickness", 0.01, 1, 0.25, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")) };
}

QPainterPath ECStrokedEllipseObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Read with real() to match the P::real declaration under the same key. Thickness starts at
    // 0.25, and its declared range of 0.01 to 1 leaves out zero.
    return ECShapeGeometry::strokedEllipse(rect, values.real("thickness"));
}
