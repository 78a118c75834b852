// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Columns with gutters inside a margin, as in page layouts.
class ECColumnsSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(double gutter READ gutter WRITE setGutter)
    Q_PROPERTY(double margin READ margin WRITE setMargin)

public:
    Q_INVOKABLE explicit ECColumnsSmartGrid(QObject* owner = nullptr);
    int columns() const { return m_columns; }
    void setColumns(int columns); // 1..48
    double gutter() const { return m_gutter; }
    void setGutter(double gutter); // 0..500 pt
    double margin() const { return m_margin; }
    void setMargin(double margin); // 0..1000 pt
    // Appends the three sliders to the base class's list, so the shared settings keep their place
    // in front.
    QVariantList propertyEditorDictionaries() const override;

protected:
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    // Stays at 1 or more because the setter clamps it; drawGrid divides by it.
    int m_columns = 6;
    // drawGrid may draw a narrower gutter than this when space is short, without changing the
    // stored value.
    double m_gutter = 12.0;
    double m_margin = 24.0;
};
