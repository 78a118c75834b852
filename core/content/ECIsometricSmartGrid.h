// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Isometric lines: verticals and two families at ±`angle` degrees from the horizontal.
class ECIsometricSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(bool showsVerticals READ showsVerticals WRITE setShowsVerticals)

public:
    Q_INVOKABLE explicit ECIsometricSmartGrid(QObject* owner = nullptr);
    double spacing() const { return m_spacing; }
    // Out-of-range values are clamped, not rejected, and a non-finite one becomes 24.
    void setSpacing(double spacing); // 4..1000 pt, measured horizontally
    double angle() const { return m_angle; }
    void setAngle(double degrees); // 10..80
    bool showsVerticals() const { return m_showsVerticals; }
    void setShowsVerticals(bool flag);
    QVariantList propertyEditorDictionaries() const override;

protected:
    // The implementation ignores lineWidth; only the rectangle and the three properties decide
    // where lines go.
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    // Equals the fallback in setSpacing, as the angle below equals the one in setAngle; keep each
    // pair the same.
    double m_spacing = 24.0;
    double m_angle = 30.0;
    bool m_showsVerticals = true;
};
