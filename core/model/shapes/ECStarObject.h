// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A star whose points alternate between the outer ellipse and an inner one.
class ECStarObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfPoints READ numberOfPoints WRITE setNumberOfPoints)
    Q_PROPERTY(double innerRadius READ innerRadius WRITE setInnerRadius)

public:
    explicit ECStarObject(ECObjectsContainer* container = nullptr);
    // Must name the same kind that the .cpp registers, or this object would be matched with
    // another shape's parameters and outline.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Star; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfPoints() const { return m_numberOfPoints; }
    // Key, field and value travel together; the key has to name this field's entry in
    // kindParameters().
    void setNumberOfPoints(int value) { setShapeParameter("numberOfPoints", m_numberOfPoints, value); }
    double innerRadius() const { return m_innerRadius; }
    void setInnerRadius(double value) { setShapeParameter("innerRadius", m_innerRadius, value); }

private:
    // Runs after the ECShapeObject constructor, so the base class cannot rely on these fields
    // while it is being constructed.
    int m_numberOfPoints = parameterDefault<int>(ECShapeGeometry::Kind::Star, "numberOfPoints");
    double m_innerRadius = parameterDefault<double>(ECShapeGeometry::Kind::Star, "innerRadius");
};
