// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A triangle standing on its frame's bottom edge, its top corner anywhere along the top edge.
class ECTriangleObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double apexPosition READ apexPosition WRITE setApexPosition)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit ECTriangleObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Triangle; }
    // Returned by value and built afresh at each call; registration uses the list made during
    // static initialisation.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Needs no instance: rect supplies the frame and values the two numbers.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double apexPosition() const { return m_apexPosition; }
    void setApexPosition(double value) { setShapeParameter("apexPosition", m_apexPosition, value); }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double value) { setShapeParameter("cornerRadius", m_cornerRadius, value); }

private:
    double m_apexPosition = parameterDefault<double>(ECShapeGeometry::Kind::Triangle, "apexPosition");
    // Reads the default of 0 by key. A key that differs from the one in kindParameters() is still
    // just a string, so the compiler would not notice.
    double m_cornerRadius = parameterDefault<double>(ECShapeGeometry::Kind::Triangle, "cornerRadius");
};
