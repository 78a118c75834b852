// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A rectangular frame threaded through a ring at each corner.
class ECLoopedRectObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)
    Q_PROPERTY(double loopSize READ loopSize WRITE setLoopSize)

public:
    explicit ECLoopedRectObject(ECObjectsContainer* container = nullptr);
    // Must stay in step with the kind in the registration and in the two defaults below.
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::LoopedRect; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    double thickness() const { return m_thickness; }
    // The arc has a "thickness" key as well; the two do not clash because defaults are asked for
    // by kind and key together.
    void setThickness(double value) { setShapeParameter("thickness", m_thickness, value); }
    double loopSize() const { return m_loopSize; }
    void setLoopSize(double value) { setShapeParameter("loopSize", m_loopSize, value); }

private:
    // Yields 0.35 here, while the same key under Kind::Arc yields 0.3, so the kind must not be
    // copied from another shape.
    double m_thickness = parameterDefault<double>(ECShapeGeometry::Kind::LoopedRect, "thickness");
    double m_loopSize = parameterDefault<double>(ECShapeGeometry::Kind::LoopedRect, "loopSize");
};
