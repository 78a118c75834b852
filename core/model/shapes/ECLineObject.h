// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/shapes/ECShapeObject.h"

// A straight bar across its frame; the frame's height is the line's thickness.
class ECLineObject : public ECShapeObject {
    Q_OBJECT
    Q_PROPERTY(int capStyle READ capStyle WRITE setCapStyle)

public:
    explicit ECLineObject(ECObjectsContainer* container = nullptr);
    ECShapeGeometry::Kind shapeKind() const override { return ECShapeGeometry::Kind::Line; }
    static QList<ECShapeGeometry::Parameter> kindParameters();
    // Takes the thickness from the height of rect, so values need to hold only capStyle.
    static QPainterPath kindOutline(const QRectF& rect, const ECShapeGeometry::Values& values);

    int capStyle() const { return m_capStyle; }
    // Kept as a plain int, the same form in which kindParameters declares it and kindOutline
    // passes it on.
    void setCapStyle(int value) { setShapeParameter("capStyle", m_capStyle, value); }

protected:
    // Replaces the editor for capStyle and defers to ECShapeObject for the rest.
    ParameterEditor parameterEditor(const ECShapeGeometry::Parameter& parameter) const override;

private:
    int m_capStyle = parameterDefault<int>(ECShapeGeometry::Kind::Line, "capStyle");
};
