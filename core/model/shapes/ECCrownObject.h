// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A crown: a band with points, optionally topped with balls.
class ECCrownObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfPoints READ numberOfPoints WRITE setNumberOfPoints)
    Q_PROPERTY(double pointDepth READ pointDepth WRITE setPointDepth)
    Q_PROPERTY(double ballSize READ ballSize WRITE setBallSize)

public:
    explicit ECCrownObject(ECObjectsContainer* container = nullptr);
    // The same kind is repeated in the field defaults below and in the registration; a mismatch
    // would mix two shapes' parameters.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Crown; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfPoints() const { return m_numberOfPoints; }
    // Takes the new count without looking at the other fields, so points, depth and balls can be
    // set in any order.
    void setNumberOfPoints(int value) { setShapeParameter("numberOfPoints", m_numberOfPoints, value); }
    double pointDepth() const { return m_pointDepth; }
    void setPointDepth(double value) { setShapeParameter("pointDepth", m_pointDepth, value); }
    double ballSize() const { return m_ballSize; }
    void setBallSize(double value) { setShapeParameter("ballSize", m_ballSize, value); }

private:
    // The initialiser runs for each new crown and yields 5, as long as the constructor does not
    // set the field itself.
    int m_numberOfPoints = parameterDefault<int>(ECShapeGeometry::Kind::Crown, "numberOfPoints");
    double m_pointDepth = parameterDefault<double>(ECShapeGeometry::Kind::Crown, "pointDepth");
    // Starts at 0.35, so a new crown has balls; they are optional through the value 0 at the low
    // end of the range.
    double m_ballSize = parameterDefault<double>(ECShapeGeometry::Kind::Crown, "ballSize");
};
