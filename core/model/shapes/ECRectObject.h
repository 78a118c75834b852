// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A rectangle whose corners are square, rounded, chamfered, concave or smooth (edge modes 0 to 4).
class ECRectObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int edgeMode READ edgeMode WRITE setEdgeMode)
    Q_PROPERTY(double cornerSize READ cornerSize WRITE setCornerSize)

public:
    explicit ECRectObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Rect; }
    // The key strings in this list, in the setters, in the field initialisers and in kindOutline
    // have to agree; ECShapeGeometry finds parameters by comparing them.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int edgeMode() const { return m_edgeMode; }
    void setEdgeMode(int value) { setShapeParameter("edgeMode", m_edgeMode, value); }
    // A fraction from 0 to 1, not a length, so the corners grow with the frame.
    double cornerSize() const { return m_cornerSize; }
    void setCornerSize(double value) { setShapeParameter("cornerSize", m_cornerSize, value); }

protected:
    // Handles edgeMode itself and leaves other parameters to the base class.
    ParameterEditor parameterEditor(const ECShapeGeometry::Parameter& parameter) const override;

private:
    // The default comes from the parameter list, so changing it there changes new objects too.
    int m_edgeMode = parameterDefault<int>(ECShapeGeometry::Kind::Rect, "edgeMode");
    double m_cornerSize = parameterDefault<double>(ECShapeGeometry::Kind::Rect, "cornerSize");
};
