// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Square cells of `spacing` points from the top left, every `majorEvery`-th line stronger.
class ECSquareSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(int majorEvery READ majorEvery WRITE setMajorEvery)

public:
    Q_INVOKABLE explicit ECSquareSmartGrid(QObject* owner = nullptr);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing); // 2..1000 pt
    int majorEvery() const { return m_majorEvery; }
    void setMajorEvery(int count); // 0 (none)..20
    QVariantList propertyEditorDictionaries() const override;

protected:
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    double m_spacing = 20.0;
    int m_majorEvery = 5;
};
