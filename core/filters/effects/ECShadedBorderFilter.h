// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECShadedMaterialFilter.h"

// A border along the outline shaded as a rounded tube of the material.
class ECShadedBorderFilter : public ECShadedMaterialFilter {
    Q_OBJECT
    Q_PROPERTY(double width READ width WRITE setWidth)

public:
    explicit ECShadedBorderFilter(QObject* owner = nullptr);

    double width() const { return m_width; }
    void setWidth(double width); // 0..1000 points

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

private:
    double m_width = 10.0;
};
