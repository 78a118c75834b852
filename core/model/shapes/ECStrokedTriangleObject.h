// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A triangular frame whose inner edges run parallel to the outer ones.
class ECStrokedTriangleObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double apexPosition READ apexPosition WRITE setApexPosition)
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)

public:
    explicit ECStrokedTriangleObject(ECObjectsContainer* container = nullptr);
    // Ties each instance to the registration made under StrokedTriangle; the field defaults below
    // name the same kind.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::StrokedTriangle; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double apexPosition() const { return m_apexPosition; }
    // Goes through setShapeParameter instead of assigning the field directly, which would bypass
    // the base class.
    void setApexPosition(double value) { setShapeParameter("apexPosition", m_apexPosition, value); }
    double thickness() const { return m_thickness; }
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }

private:
    // apexPosition is also a key of the plain triangle, so the kind argument matters: it selects
    // whose default is used.
    double m_apexPosition = parameterDefault<double>(ECShapeGeometry::Kind::StrokedTriangle, "apexPosition");
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::StrokedTriangle, "thickness");
};
