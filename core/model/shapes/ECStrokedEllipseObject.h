// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A ring: an ellipse with an elliptical hole.
class ECStrokedEllipseObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)

public:
    explicit ECStrokedEllipseObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::StrokedEllipse; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Takes the thickness from values, not from m_thickness, which lets the function serve callers
    // that hold no object.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double thickness() const { return m_thickness; }
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }

private:
    // Gives a new ring 0.25, the default declared for this kind and key; a different start value
    // belongs in kindParameters(), not here.
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::StrokedEllipse, "thickness");
};
