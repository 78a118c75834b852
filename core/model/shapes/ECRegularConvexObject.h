// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A regular polygon with its corners on the frame's ellipse, optionally rounded.
class ECRegularConvexObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfSides READ numberOfSides WRITE setNumberOfSides)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit ECRegularConvexObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::RegularConvex; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Must keep this signature, because its address is registered as the kind's outline function.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfSides() const { return m_numberOfSides; }
    // ECShapeGeometry clamps the count to 3 to 200 again when it draws, so the outline does not
    // depend on the stored number being in range.
    void setNumberOfSides(int value) { setShapeParameter("numberOfSides", m_numberOfSides, value); }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double value) { setShapeParameter("cornerRadius", m_cornerRadius, value); }

private:
    // The keys here must be spelled as in kindParameters(), where the defaults 6 and 0 are set.
    int m_numberOfSides = parameterDefault<int>(ECShapeGeometry::Kind::RegularConvex, "numberOfSides");
    double m_cornerRadius = parameterDefault<double>(ECShapeGeometry::Kind::RegularConvex, "cornerRadius");
};
