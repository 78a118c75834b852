// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// Arms curling out of the centre.
class ECWhirlObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfArms READ numberOfArms WRITE setNumberOfArms)
    Q_PROPERTY(double twist READ twist WRITE setTwist)
    Q_PROPERTY(double armWidth READ armWidth WRITE setArmWidth)

public:
    explicit ECWhirlObject(ECObjectsContainer* container = nullptr);
    // A constant for the class, so an object's kind does not change during its life.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Whirl; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfArms() const { return m_numberOfArms; }
    // The range of 1 to 24 arms is declared in kindParameters(); this line passes the value on as
    // given.
    void setNumberOfArms(int value) { setShapeParameter("numberOfArms", m_numberOfArms, value); }
    double twist() const { return m_twist; }
    // Negative values are within the declared range, so code that uses the twist must not assume
    // it is positive.
    void setTwist(double value) { setShapeParameter("twist", m_twist, value); }
    double armWidth() const { return m_armWidth; }
    void setArmWidth(double value) { setShapeParameter("armWidth", m_armWidth, value); }

private:
    // A new whirl gets 5 arms, a twist of 180 and an arm width of 0.5 from the declared defaults.
    int m_numberOfArms = parameterDefault<int>(ECShapeGeometry::Kind::Whirl, "numberOfArms");
    double m_twist = parameterDefault<double>(ECShapeGeometry::Kind::Whirl, "twist");
    double m_armWidth = parameterDefault<double>(ECShapeGeometry::Kind::Whirl, "armWidth");
};
