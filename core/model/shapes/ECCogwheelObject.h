// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A cogwheel with teeth and a round hole.
class ECCogwheelObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfTeeth READ numberOfTeeth WRITE setNumberOfTeeth)
    Q_PROPERTY(double toothDepth READ toothDepth WRITE setToothDepth)
    Q_PROPERTY(double holeRadius READ holeRadius WRITE setHoleRadius)

public:
    explicit ECCogwheelObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Cogwheel; }
    // Static because it describes the kind rather than one cogwheel: it gives ranges, defaults and
    // labels, while the current values are in the fields below.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfTeeth() const { return m_numberOfTeeth; }
    // An int setter for a parameter declared with P::integer; the fractions below use the same
    // shared setter with doubles.
    void setNumberOfTeeth(int value) { setShapeParameter("numberOfTeeth", m_numberOfTeeth, value); }
    double toothDepth() const { return m_toothDepth; }
    void setToothDepth(double value) { setShapeParameter("toothDepth", m_toothDepth, value); }
    double holeRadius() const { return m_holeRadius; }
    void setHoleRadius(double value) { setShapeParameter("holeRadius", m_holeRadius, value); }

private:
    // A new cogwheel has 12 teeth. The template type has to suit the field and the way the
    // parameter is declared.
    int m_numberOfTeeth = parameterDefault<int>(ECShapeGeometry::Kind::Cogwheel, "numberOfTeeth");
    double m_toothDepth = parameterDefault<double>(ECShapeGeometry::Kind::Cogwheel, "toothDepth");
    // Starts at 0.35, so a new cogwheel has a hole from the beginning; the declared range goes
    // down to 0.
    double m_holeRadius = parameterDefault<double>(ECShapeGeometry::Kind::Cogwheel, "holeRadius");
};
