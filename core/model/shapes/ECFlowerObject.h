// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A flower of round petals.
class ECFlowerObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfPetals READ numberOfPetals WRITE setNumberOfPetals)
    Q_PROPERTY(double petalDepth READ petalDepth WRITE setPetalDepth)

public:
    explicit ECFlowerObject(ECObjectsContainer* container = nullptr);
    // Overrides per class what the static functions below cannot tell from an object: which
    // registered kind it belongs to.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Flower; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfPetals() const { return m_numberOfPetals; }
    // The field goes in together with the new value, so setShapeParameter has both the old and the
    // new count at hand.
    void setNumberOfPetals(int value) { setShapeParameter("numberOfPetals", m_numberOfPetals, value); }
    double petalDepth() const { return m_petalDepth; }
    void setPetalDepth(double value) { setShapeParameter("petalDepth", m_petalDepth, value); }

private:
    // Gives 6 for a new flower. The number is left out here so that it cannot drift away from the
    // one in kindParameters.
    int m_numberOfPetals = parameterDefault<int>(ECShapeGeometry::Kind::Flower, "numberOfPetals");
    double m_petalDepth = parameterDefault<double>(ECShapeGeometry::Kind::Flower, "petalDepth");
};
