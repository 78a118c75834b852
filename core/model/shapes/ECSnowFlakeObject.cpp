// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECSnowFlakeObject.h"

namespace {
// Registers the snowflake at load time, first the object class with its name and size, then its
// parameters and outline function with the geometry. The registered name is spelt "Snowflake",
// unlike the class and Kind::SnowFlake, so text lookups must use that form. Drawing goes through
// kindOutline() to ECShapeGeometry::snowFlake().
const bool registered = ECBaseObject::registerKind<ECSnowFlakeObject>(QStringLiteral("Snowflake"), QSizeF(100, 100));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::SnowFlake, ECSnowFlakeObject::kindParameters(),
                                                  &ECSnowFlakeObject::kindOutline);
}

ECSnowFlakeObject::ECSnowFlakeObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECSnowFlakeObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // Zero branches is a permitted value, while the arms start at 3. Keys must equal the
    // Q_PROPERTY names.
    return {
        P::integer("numberOfArms", 3, 16, 6, QT_TRANSLATE_NOOP("ECShapeObject", "Arms")),
        P::integer("numberOfBranches", 0, 6, 2, QT_TRANSLATE_NOOP("ECShapeObject", "Branches")),
        P::real("armThickness", 0.01, 0.3, 0.08, QT_TRANSLATE_NOOP("ECShapeObject", "Arm Thickness")),
    };
}

QPainterPath ECSnowFlakeObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::snowFlake(rect, values.integer("numberOfArms"), values.integer("numberOfBranches"),
                                      values.real("armThickness"));
}
