// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/shapes/ECWaveObject.h"

namespace {
// The size given here is 200 by 60; across a frame 200 wide the default of 2 periods takes 100
// units for each.
const bool registered = ECBaseObject::registerKind<ECWaveObject>(QStringLiteral("Wave"), QSizeF(200, 60));
const bool shaped = ECShapeGeometry::registerKind(ECShapeGeometry::Kind::Wave, ECWaveObject::kindParameters(),
                                                  &ECWaveObject::kindOutline);
}

ECWaveObject::ECWaveObject(ECObjectsContainer* container)
    : ECShapeObject(container)
{
}

QList<ECShapeGeometry::Parameter> ECWaveObject::kindParameters()
{
    using P = ECShapeGeometry::Parameter;
    // numberOfPeriods is real, not integer, so a wave may stop partway: the smallest value, 0.25,
    // is a quarter of one period. Amplitude may be 0, while thickness is declared from 0.02 up.
    return {
        P::real("numberOfPeriods", 0.25, 50, 2, QT_TRANSLATE_NOOP("ECShapeObject", "Waves")),
        P::real("amplitude", 0, 1, 0.6, QT_TRANSLATE_NOOP("ECShapeObject", "Amplitude")),
        P::real("thickness", 0.02, 1, 0.3, QT_TRANSLATE_NOOP("ECShapeObject", "Thickness")),
    };
}

QPainterPath ECWaveObject::kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values)
{
    return ECShapeGeometry::wave(rect, values.real("numberOfPeriods"), values.real("amplitude"),
                                 values.real("thickness"));
}
