// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A band following a sine wave across its frame.
class ECWaveObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double numberOfPeriods READ numberOfPeriods WRITE setNumberOfPeriods)
    Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude)
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)

public:
    explicit ECWaveObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Wave; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Reads no field, so a changed field shows in the outline only once its value arrives here
    // through values.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double numberOfPeriods() const { return m_numberOfPeriods; }
    // A double, like the property and the parameter entry; an int anywhere on the way would cut
    // 2.5 periods down to 2.
    void setNumberOfPeriods(double value) { setShapeParameter("numberOfPeriods", m_numberOfPeriods, value); }
    double amplitude() const { return m_amplitude; }
    void setAmplitude(double value) { setShapeParameter("amplitude", m_amplitude, value); }
    double thickness() const { return m_thickness; }
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }

private:
    // New waves start at 2 periods, amplitude 0.6 and thickness 0.3, fetched by key so that the
    // numbers stand in kindParameters() alone.
    double m_numberOfPeriods = parameterDefault<double>(ECShapeGeometry::Kind::Wave, "numberOfPeriods");
    double m_amplitude = parameterDefault<double>(ECShapeGeometry::Kind::Wave, "amplitude");
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::Wave, "thickness");
};
