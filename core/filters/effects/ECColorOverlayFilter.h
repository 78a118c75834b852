// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECImageAdjustmentFilter.h"

#include <QColor>

// Lays a colour over the body's pixels (their transparency kept).
class ECColorOverlayFilter : public ECImageAdjustmentFilter {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    explicit ECColorOverlayFilter(QObject* owner = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity); // 0..1

    QVariantList propertyEditDictionaries() const override;
    // The base class reports altersBodyImage as true and rendersAsVector as false, so this
    // override is where a colour overlay supplies its result, as a new image with the body left
    // untouched.
    QImage filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const override;

private:
    // Three-component QColor values are fully opaque (alpha 255).
    QColor m_color = QColor(230, 60, 40);
    // A new overlay starts in the middle of the 0..1 range.
    double m_opacity = 0.5;
};
