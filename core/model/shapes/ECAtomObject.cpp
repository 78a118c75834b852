// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECAtomObject.h"

namespace {
const bool registered = ECBaseObject::registerKind<ECAtomObject>(QStringLiteral("Atom"), QSizeF(100, 100));
// Passes the parameter list and the address of kindOutline, tying both to Kind::Atom; shapeKind in
// the header returns that same kind.
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Atom, ECAtomObject::kindParameters(),
                                                  &ECAtomObject::kindOutline);
}

ECAtomObject::ECAtomObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECAtomObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // The orbit count is a whole number from 1 to 12, starting at 3, while the other three are
    // fractions. Only nucleusRadius may go down to 0.
    return { P::integer("numberOfOrbits", 1, 12, 3, QT_TRANSLATE_NOOP("ECShapeObject", "Orbits")),
             P::real("orbitWidth", 0.05, 1, 0.35, QT_TRANSLATE_NOOP("ECShapeObject", "Orbit Width")),
             P::real("orbitThickness", 0.01, 0.5, 0.07, QT_TRANSLATE_NOOP("ECShapeObject", "Orbit Thickness")),
             P::real("nucleusRadius", 0, 0.5, 0.16, QT_TRANSLATE_NOOP("ECShapeObject", "Nucleus")) };
}

QPainterPath ECAtomObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // Reads the count with integer and the rest with real, matching how kindParameters declares
    // them. The order of the arguments decides which fraction is the width, the thickness or the
    // nucleus.
    return ECShapeGeometry::atom(rect, values.integer("numberOfOrbits"), values.real("orbitWidth"),
                                 values.real("orbitThickness"), values.real("nucleusRadius"));
}
