// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// An arrow pointing right, optionally with a head at both ends.
class ECArrowObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double headLength READ headLength WRITE setHeadLength)
    Q_PROPERTY(double headWidth READ headWidth WRITE setHeadWidth)
    Q_PROPERTY(double shaftWidth READ shaftWidth WRITE setShaftWidth)
    Q_PROPERTY(bool doubleHeaded READ doubleHeaded WRITE setDoubleHeaded)

public:
    explicit ECArrowObject(ECObjectsContainer* container = nullptr);
    // A fixed answer for the whole class; the double-headed arrow is a parameter of this kind, not
    // a kind of its own.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Arrow; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double headLength() const { return m_headLength; }
    // Passes the field along with the key and leaves the change to setShapeParameter; assigning
    // m_headLength directly would bypass that.
    void setHeadLength(double value) { setShapeParameter("headLength", m_headLength, value); }
    double headWidth() const { return m_headWidth; }
    void setHeadWidth(double value) { setShapeParameter("headWidth", m_headWidth, value); }
    double shaftWidth() const { return m_shaftWidth; }
    void setShaftWidth(double value) { setShapeParameter("shaftWidth", m_shaftWidth, value); }
    bool doubleHeaded() const { return m_doubleHeaded; }
    // The field is a bool although kindParameters declares an integer, so the shared setter is
    // used here with a bool and above with doubles.
    void setDoubleHeaded(bool value) { setShapeParameter("doubleHeaded", m_doubleHeaded, value); }

protected:
    // Singles out doubleHeaded; the three fractions go on to the ECShapeObject version.
    ParameterEditor parameterEditor(const ECShapeGeometry::Parameter& parameter) const override;

private:
    // Default 0.4. The key must be one that kindParameters declares for Kind::Arrow.
    double m_headLength = parameterDefault<double>(ECShapeGeometry::Kind::Arrow, "headLength");
    double m_headWidth = parameterDefault<double>(ECShapeGeometry::Kind::Arrow, "headWidth");
    double m_shaftWidth = parameterDefault<double>(ECShapeGeometry::Kind::Arrow, "shaftWidth");
    // The declared default of 0 is read as a bool, so a new arrow starts with doubleHeaded false
    // and has one head.
    bool m_doubleHeaded = parameterDefault<bool>(ECShapeGeometry::Kind::Arrow, "doubleHeaded");
};
