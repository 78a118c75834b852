// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECColumnsSmartGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Keeps a fine grid on a huge artboard from drawing without bound.
[[maybe_unused]] constexpr int kMaximumLines = 2000;
// Replaces NaN and infinity before the setters clamp. std::clamp lets NaN through, since every
// comparison with it is false, so a clamp alone would not keep the value in range.
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}

static const bool registered = ECBaseSmartGrid::registerSmartGridClass(
    QStringLiteral("ECColumnsSmartGrid"), QStringLiteral("_SmartGrid_Columns"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECColumnsSmartGrid(owner); });

ECColumnsSmartGrid::ECColumnsSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

void ECColumnsSmartGrid::setColumns(int columns) { setWithUndo("columns", m_columns, std::clamp(columns, 1, 48)); }
void ECColumnsSmartGrid::setGutter(double gutter)
{
    setWithUndo("gutter", m_gutter, std::clamp(finiteOr(gutter, 12.0), 0.0, 500.0));
}
void ECColumnsSmartGrid::setMargin(double margin)
{
    setWithUndo("margin", m_margin, std::clamp(finiteOr(margin, 24.0), 0.0, 1000.0));
}

QVariantList ECColumnsSmartGrid::propertyEditorDictionaries() const
{
    // The slider ends lie inside the setters' limits: 24 columns against 48, gutter 100 against
    // 500, margin 200 against 1000. A stored value can therefore lie beyond the slider's end.
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << sliderDescription(QStringLiteral("columns"), QStringLiteral("_SmartGrid_Columns"), 100, 1, 24, false, true)
        << sliderDescription(QStringLiteral("gutter"), QStringLiteral("_SmartGrid_Gutter"), 110, 0, 100, true)
        << sliderDescription(QStringLiteral("margin"), QStringLiteral("_SmartGrid_Margin"), 120, 0, 200, true);
}

void ECColumnsSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double) const
{
    const QRectF inner = rect.adjusted(m_margin, m_margin, -m_margin, -m_margin);
    // A margin can use up the whole artboard: 40 wide with a margin of 24 leaves -8.
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    // Keeps the column width above zero. With an inner width of 100, 5 columns and a gutter of 50,
    // the gutter shrinks to 20 and each column is (100 - 80) / 5 = 4 wide.
    const double gutter = std::min(m_gutter, inner.width() / m_columns);
    const double column = (inner.width() - gutter * (m_columns - 1)) / m_columns;
    // Takes the pen's colour but replaces its alpha.
    QColor fill = painter->pen().color();
    fill.setAlphaF(0.15);
    for (int i = 0; i < m_columns; ++i) {
        const QRectF c(inner.left() + i * (column + gutter), inner.top(), column, inner.height());
        painter->fillRect(c, fill);
        painter->drawRect(c);
    }
}
