// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// The trefoil: three blades around a round centre.
class ECRadioactiveObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double centerRadius READ centerRadius WRITE setCenterRadius)
    Q_PROPERTY(double bladeInnerRadius READ bladeInnerRadius WRITE setBladeInnerRadius)
    Q_PROPERTY(double bladeAngle READ bladeAngle WRITE setBladeAngle)

public:
    explicit ECRadioactiveObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Radioactive; }
    // Both are static so that they can be used without an object, as when a kind is entered in the
    // geometry table.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double centerRadius() const { return m_centerRadius; }
    // The setters hand over the key, the field and the new value. The key must match the one
    // ECShapeGeometry::radioactive asks for, since a lookup there under an unknown key gives 0,
    // not an error.
    void setCenterRadius(double value) { setShapeParameter("centerRadius", m_centerRadius, value); }
    double bladeInnerRadius() const { return m_bladeInnerRadius; }
    void setBladeInnerRadius(double value) { setShapeParameter("bladeInnerRadius", m_bladeInnerRadius, value); }
    // In degrees; ECShapeGeometry::radioactive converts it to radians.
    double bladeAngle() const { return m_bladeAngle; }
    void setBladeAngle(double value) { setShapeParameter("bladeAngle", m_bladeAngle, value); }

private:
    // Read by key, so the number is not repeated here.
    double m_centerRadius = parameterDefault<double>(ECShapeGeometry::Kind::Radioactive, "centerRadius");
    double m_bladeInnerRadius = parameterDefault<double>(ECShapeGeometry::Kind::Radioactive, "bladeInnerRadius");
    double m_bladeAngle = parameterDefault<double>(ECShapeGeometry::Kind::Radioactive, "bladeAngle");
};
