// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECImageAdjustmentFilter.h"

// Blurs the body (three box passes approximating a Gaussian).
class ECBlurFilter : public ECImageAdjustmentFilter {
    Q_OBJECT
    Q_PROPERTY(double radius READ radius WRITE setRadius)

public:
    explicit ECBlurFilter(QObject* owner = nullptr);

    double radius() const { return m_radius; }
    // NaN and infinity become 0, which means no blur.
    void setRadius(double radius); // 0..1000 points

    QVariantList propertyEditDictionaries() const override;
    // The result keeps the size of body, so colour spreading past its edges is lost unless body
    // already has a transparent margin.
    QImage filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const override;
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

private:
    // Stored unscaled; the scaling is applied on use.
    double m_radius = 6.0;
};
