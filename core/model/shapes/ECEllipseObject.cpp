// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECEllipseObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECEllipseObject>(QStringLiteral("Ellipse"), QSizeF(100, 100));
// The parameter list is empty, yet the registration is still needed to connect Kind::Ellipse with
// its outline.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Ellipse, ECEllipseObject::kindParameters(),
                                                  &ECEllipseObject::kindOutline);
}

ECEllipseObject::ECEllipseObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

// The rectangle alone determines an ellipse, so there is nothing to declare, and the class has no
// fields to match.
QList<ECShapeGeometry::Parameter> ECEllipseObject::kindParameters() { return {}; }

// The values go unnamed because they are not used, but the parameter must stay for the function to
// fit the registration.
QPainterPath ECEllipseObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values&)
{
    return ECShapeGeometry::ellipse(rect);
}
