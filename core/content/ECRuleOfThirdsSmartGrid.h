// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/content/ECBaseSmartGrid.h"

// Thirds of the artboard in both directions, optionally with its diagonals.
class ECRuleOfThirdsSmartGrid : public ECBaseSmartGrid {
    Q_OBJECT
    Q_PROPERTY(bool showsDiagonals READ showsDiagonals WRITE setShowsDiagonals)
    Q_PROPERTY(bool marksIntersections READ marksIntersections WRITE setMarksIntersections)

public:
    // Q_INVOKABLE makes the constructor reachable through the meta-object, besides the factory
    // lambda that calls it directly.
    Q_INVOKABLE explicit ECRuleOfThirdsSmartGrid(QObject* owner = nullptr);
    bool showsDiagonals() const { return m_showsDiagonals; }
    void setShowsDiagonals(bool flag);
    bool marksIntersections() const { return m_marksIntersections; }
    void setMarksIntersections(bool flag);
    QVariantList propertyEditorDictionaries() const override;

protected:
    // Here lineWidth only sets the smallest radius of the intersection marks; the lines use the
    // painter's current pen.
    void drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const override;

private:
    // The defaults give plain thirds with their four crossing points marked and no diagonals.
    bool m_showsDiagonals = false;
    bool m_marksIntersections = true;
};
