// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A rectangular frame: a rectangle with a rectangular hole, corners styled like a rectangle's.
class ECStrokedRectObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)
    Q_PROPERTY(int edgeMode READ edgeMode WRITE setEdgeMode)
    Q_PROPERTY(double cornerSize READ cornerSize WRITE setCornerSize)

public:
    explicit ECStrokedRectObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::StrokedRect; }
    // Static, so that the list can be registered before the first frame object is made.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double thickness() const { return m_thickness; }
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }
    int edgeMode() const { return m_edgeMode; }
    // The mode is kept as a plain int; its range of 0 to 4 is declared in kindParameters() and not
    // tested in this line.
    void setEdgeMode(int value) { setShapeParameter("edgeMode", m_edgeMode, value); }
    double cornerSize() const { return m_cornerSize; }
    void setCornerSize(double value) { setShapeParameter("cornerSize", m_cornerSize, value); }

protected:
    // Decides for one parameter at a time by comparing its key, so renaming edgeMode means
    // changing the comparison in the .cpp as well.
    ParameterEditor parameterEditor(const ECShapeGeometry::Parameter& parameter) const override;

private:
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::StrokedRect, "thickness");
    // Fetched as int to match the P::integer entry, while its neighbours are fetched as double to
    // match P::real.
    int m_edgeMode = parameterDefault<int>(ECShapeGeometry::Kind::StrokedRect, "edgeMode");
    double m_cornerSize = parameterDefault<double>(ECShapeGeometry::Kind::StrokedRect, "cornerSize");
};
