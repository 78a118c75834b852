// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECCloudObject.h"

namespace {
// Registered with a size of 140 by 100, wider than tall, unlike the square 100 by 100 of the atom
// or the flower.
const bool registered = ECBaseObject::registerKind<ECCloudObject>(QStringLiteral("Cloud"), QSizeF(140, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Cloud, ECCloudObject::kindParameters(),
                                                  &ECCloudObject::kindOutline);
}

ECCloudObject::ECCloudObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECCloudObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // At least 3 bumps are asked for and at most 60. The depth covers the full range from 0 to 1
    // and starts in the middle, at 0.5.
    return {
        P::integer("numberOfBumps", 3, 60, 8, QT_TRANSLATE_NOOP("ECShapeObject", "Bumps")),
        P::real("bumpDepth", 0, 1, 0.5, QT_TRANSLATE_NOOP("ECShapeObject", "Bump Depth")),
    };
}

QPainterPath ECCloudObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    // The keys must be spelled as in kindParameters, since the values are looked up by string.
    return ECShapeGeometry::cloud(rect, values.integer("numberOfBumps"), values.real("bumpDepth"));
}
