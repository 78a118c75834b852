// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// Round dots evenly spaced around a circle.
class ECDotCircleObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfDots READ numberOfDots WRITE setNumberOfDots)
    Q_PROPERTY(double dotSize READ dotSize WRITE setDotSize)

public:
    explicit ECDotCircleObject(ECObjectsContainer* container = nullptr);
    // The kind is called DotCircle, while the registered name is "Dotted Circle"; the defaults
    // below go by the kind.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::DotCircle; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Has the same signature as the other shapes' outline functions, which lets registerKind take
    // its address.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfDots() const { return m_numberOfDots; }
    // Passing the key with the field tells setShapeParameter which parameter is changing, as an
    // int alone would not.
    void setNumberOfDots(int value) { setShapeParameter("numberOfDots", m_numberOfDots, value); }
    double dotSize() const { return m_dotSize; }
    void setDotSize(double value) { setShapeParameter("dotSize", m_dotSize, value); }

private:
    // Starts at 12, the default declared in kindParameters.
    int m_numberOfDots = parameterDefault<int>(ECShapeGeometry::Kind::DotCircle, "numberOfDots");
    double m_dotSize = parameterDefault<double>(ECShapeGeometry::Kind::DotCircle, "dotSize");
};
