// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Golden-ratio subdivisions of the artboard, optionally with the spiral through them.
class ECGoldenRatioSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(int subdivisions READ subdivisions WRITE setSubdivisions)
    Q_PROPERTY(bool showsSpiral READ showsSpiral WRITE setShowsSpiral)
    Q_PROPERTY(int orientation READ orientation WRITE setOrientation)

public:
    Q_INVOKABLE explicit ECGoldenRatioSmartGrid(QObject* owner = nullptr);
    int subdivisions() const { return m_subdivisions; }
    void setSubdivisions(int count); // 1..12
    bool showsSpiral() const { return m_showsSpiral; }
    void setShowsSpiral(bool flag);
    // Which corner the spiral winds into: 0..3, clockwise from the top left.
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    QVariantList propertyEditorDictionaries() const override;

protected:
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    int m_subdivisions = 6;
    bool m_showsSpiral = true;
    int m_orientation = 0;
};
