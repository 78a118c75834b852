// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

#include <QColor>

// The outline swept along a direction for a length: a flat, hard shadow that stays vector.
class ECLongShadowFilter : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(double length READ length WRITE setLength)

public:
    explicit ECLongShadowFilter(QObject* owner = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double angle() const { return m_angle; } // degrees, 0 = right, clockwise on screen
    void setAngle(double degrees);
    double length() const { return m_length; }
    void setLength(double length); // 0..10000 points

    // The region covered by the outline moved from 0 to length along the angle.
    QPainterPath shadowPath(const QPainterPath& outline, double effectsScaling) const;

    QVariantList propertyEditDictionaries() const override;
    void drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

private:
    QPointF vector(double effectsScaling) const;

    QColor m_color = QColor(0, 0, 0, 90);
    double m_angle = 45.0;
    double m_length = 60.0;
};
