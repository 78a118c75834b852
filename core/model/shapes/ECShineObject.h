// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// Rays of light spreading from a centre.
class ECShineObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfRays READ numberOfRays WRITE setNumberOfRays)
    Q_PROPERTY(double rayWidth READ rayWidth WRITE setRayWidth)
    Q_PROPERTY(double innerRadius READ innerRadius WRITE setInnerRadius)

public:
    explicit ECShineObject(ECObjectsContainer* container = nullptr);
    // Selects the parameter list and outline for the inherited code, so it must name the kind
    // under which kindParameters() and kindOutline() are registered.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Shine; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfRays() const { return m_numberOfRays; }
    // The key selects the range and must belong to the member passed with it: 500 rays are stored
    // as 200, and 1 as 3.
    void setNumberOfRays(int value) { setShapeParameter("numberOfRays", m_numberOfRays, value); }
    double rayWidth() const { return m_rayWidth; }
    void setRayWidth(double value) { setShapeParameter("rayWidth", m_rayWidth, value); }
    double innerRadius() const { return m_innerRadius; }
    void setInnerRadius(double value) { setShapeParameter("innerRadius", m_innerRadius, value); }

private:
    // The initialisers take the declared defaults (16 rays, width 0.5, inner radius 0.2) directly,
    // without going through setShapeParameter(), so construction records no change for them.
    int m_numberOfRays = parameterDefault<int>(ECShapeGeometry::Kind::Shine, "numberOfRays");
    double m_rayWidth = parameterDefault<double>(ECShapeGeometry::Kind::Shine, "rayWidth");
    double m_innerRadius = parameterDefault<double>(ECShapeGeometry::Kind::Shine, "innerRadius");
};
