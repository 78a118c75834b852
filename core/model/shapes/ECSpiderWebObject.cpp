// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECSpiderWebObject.h"

namespace {
// Evaluated during static initialisation: the call is made for its effect, and the bool merely
// gives it somewhere to run at namespace scope.
const bool registered = ECBaseObject::registerKind<ECSpiderWebObject>(QStringLiteral("Spider Web"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::SpiderWeb, ECSpiderWebObject::kindParameters(),
                                                  &ECSpiderWebObject::kindOutline);
}

ECSpiderWebObject::ECSpiderWebObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECSpiderWebObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Each entry gives key, minimum, maximum, default and label: spokes run from 3 to 48 and start
    // at 8. QT_TRANSLATE_NOOP only marks a label for translation and leaves the literal as it is.
    return {
        P::integer("numberOfSpokes", 3, 48, 8, QT_TRANSLATE_NOOP("ECShapeObject", "Spokes")),
        P::integer("numberOfRings", 1, 30, 4, QT_TRANSLATE_NOOP("ECShapeObject", "Rings")),
        P::real("threadThickness", 0.005, 0.2, 0.03, QT_TRANSLATE_NOOP("ECShapeObject", "Thread Thickness")),
    };
}

QPainterPath ECSpiderWebObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::spiderWeb(rect, values.integer("numberOfSpokes"), values.integer("numberOfRings"),
                                      values.real("threadThickness"));
}
