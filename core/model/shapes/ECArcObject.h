// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A band along part of an ellipse, from the start angle counter-clockwise to the end angle.
class ECArcObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double startAngle READ startAngle WRITE setStartAngle)
    Q_PROPERTY(double endAngle READ endAngle WRITE setEndAngle)
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)

public:
    explicit ECArcObject(ECObjectsContainer* container = nullptr);
    // Has to name the kind under which the source file registers the parameters and outline, and
    // which the field defaults below ask for.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Arc; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Static, so its address can be registered as a plain function: an outline needs only a
    // rectangle and a set of values, not an object.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double startAngle() const { return m_startAngle; }
    // The key is a plain string that must match the one in kindParameters and kindOutline; the
    // compiler does not notice a misspelling.
    void setStartAngle(double value) { setShapeParameter("startAngle", m_startAngle, value); }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double value) { setShapeParameter("endAngle", m_endAngle, value); }
    double thickness() const { return m_thickness; }
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }

private:
    // Asked for by kind and key, so the starting angle of 0 is written once, in kindParameters.
    double m_startAngle = parameterDefault<double>(ECShapeGeometry::Kind::Arc, "startAngle");
    double m_endAngle = parameterDefault<double>(ECShapeGeometry::Kind::Arc, "endAngle");
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::Arc, "thickness");
};
