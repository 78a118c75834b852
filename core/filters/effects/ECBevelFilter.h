// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

#include <QColor>

// Lights the body as a raised surface whose edge slopes over `depth`: the slopes facing the
// light get the highlight colour, the others the shadow colour.
class ECBevelFilter : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(double depth READ depth WRITE setDepth)
    Q_PROPERTY(double lightAngle READ lightAngle WRITE setLightAngle)
    Q_PROPERTY(double strength READ strength WRITE setStrength)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)

public:
    explicit ECBevelFilter(QObject* owner = nullptr);

    double depth() const { return m_depth; }
    void setDepth(double depth); // 0.5..500 points
    // Direction the light comes from, degrees (0 = right, clockwise on screen).
    double lightAngle() const { return m_lightAngle; }
    void setLightAngle(double degrees);
    double strength() const { return m_strength; }
    void setStrength(double strength); // 0..1
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor& color);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);

    bool rendersAsVector() const override { return false; }
    QVariantList propertyEditDictionaries() const override;
    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;

private:
    double m_depth = 6.0;
    double m_lightAngle = 225.0;
    double m_strength = 0.8;
    QColor m_highlightColor = QColor(255, 255, 255);
    QColor m_shadowColor = QColor(0, 0, 0);
};
