// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// An ellipse filling its frame.
class ECEllipseObject : public ECShapeObject {
    Q_OBJECT

public:
    explicit ECEllipseObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Ellipse; }
    // Returns an empty list. A parameter added there would also need a property, a field and a use
    // in kindOutline.
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);
};
