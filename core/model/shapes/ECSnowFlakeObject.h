// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A snowflake: arms from the centre with branches along them.
class ECSnowFlakeObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfArms READ numberOfArms WRITE setNumberOfArms)
    Q_PROPERTY(int numberOfBranches READ numberOfBranches WRITE setNumberOfBranches)
    Q_PROPERTY(double armThickness READ armThickness WRITE setArmThickness)

public:
    explicit ECSnowFlakeObject(ECObjectsContainer* container = nullptr);
    // The base class uses this kind for the parameter list, the outline and the clamping, so it
    // must match the kind registered for this class.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::SnowFlake; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Static and without object state, so that it can be registered as a plain function pointer;
    // everything it draws from arrives in the rectangle and the values.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfArms() const { return m_numberOfArms; }
    void setNumberOfArms(int value) { setShapeParameter("numberOfArms", m_numberOfArms, value); }
    int numberOfBranches() const { return m_numberOfBranches; }
    // Clamped to 0 to 6 before it is stored, so 9 becomes 6 and -1 becomes 0.
    void setNumberOfBranches(int value) { setShapeParameter("numberOfBranches", m_numberOfBranches, value); }
    double armThickness() const { return m_armThickness; }
    void setArmThickness(double value) { setShapeParameter("armThickness", m_armThickness, value); }

private:
    // Each key must be one that kindParameters() declares, since an unknown key gives 0 instead of
    // a default such as 6 arms.
    int m_numberOfArms = parameterDefault<int>(ECShapeGeometry::Kind::SnowFlake, "numberOfArms");
    int m_numberOfBranches = parameterDefault<int>(ECShapeGeometry::Kind::SnowFlake, "numberOfBranches");
    double m_armThickness = parameterDefault<double>(ECShapeGeometry::Kind::SnowFlake, "armThickness");
};
