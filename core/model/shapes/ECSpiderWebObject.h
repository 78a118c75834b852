// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A web of spokes and rings of thread.
class ECSpiderWebObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int numberOfSpokes READ numberOfSpokes WRITE setNumberOfSpokes)
    Q_PROPERTY(int numberOfRings READ numberOfRings WRITE setNumberOfRings)
    Q_PROPERTY(double threadThickness READ threadThickness WRITE setThreadThickness)

public:
    explicit ECSpiderWebObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::SpiderWeb; }
    // Static because the registration in the .cpp needs the list before any web object exists.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Works from the passed values and not from the fields, so an outline can be made without an
    // object; the signature has to fit the function pointer given to registerKind.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int numberOfSpokes() const { return m_numberOfSpokes; }
    // The field goes in together with its key, leaving the change itself to the base class.
    void setNumberOfSpokes(int value) { setShapeParameter("numberOfSpokes", m_numberOfSpokes, value); }
    int numberOfRings() const { return m_numberOfRings; }
    void setNumberOfRings(int value) { setShapeParameter("numberOfRings", m_numberOfRings, value); }
    double threadThickness() const { return m_threadThickness; }
    void setThreadThickness(double value) { setShapeParameter("threadThickness", m_threadThickness, value); }

private:
    // The key must be spelled as in kindParameters(), whose defaults give a new web 8 spokes, 4
    // rings and a thread thickness of 0.03.
    int m_numberOfSpokes = parameterDefault<int>(ECShapeGeometry::Kind::SpiderWeb, "numberOfSpokes");
    int m_numberOfRings = parameterDefault<int>(ECShapeGeometry::Kind::SpiderWeb, "numberOfRings");
    double m_threadThickness = parameterDefault<double>(ECShapeGeometry::Kind::SpiderWeb, "threadThickness");
};
