// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Rings and spokes around the artboard's centre, for badges and seals.
class ECRadialSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(int rings READ rings WRITE setRings)
    Q_PROPERTY(int spokes READ spokes WRITE setSpokes)

public:
    // Q_INVOKABLE also lets the constructor be called through the meta-object, given just an
    // owner.
    Q_INVOKABLE explicit ECRadialSmartGrid(QObject* owner = nullptr);
    int rings() const { return m_rings; }
    void setRings(int rings); // 1..50
    int spokes() const { return m_spokes; }
    void setSpokes(int spokes); // 0..72
    QVariantList propertyEditorDictionaries() const override;

protected:
    // The implementation leaves lineWidth unnamed and draws with whatever pen the painter already
    // carries.
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    // Both defaults bypass the setters, so they must lie inside the setters' ranges.
    int m_rings = 5;
    int m_spokes = 12;
};
