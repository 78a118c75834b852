// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECSquareSmartGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Keeps a fine grid on a huge artboard from drawing without bound.
[[maybe_unused]] constexpr int kMaximumLines = 2000;
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}

static const bool registered = ECBaseSmartGrid::registerSmartGridClass(
    QStringLiteral("ECSquareSmartGrid"), QStringLiteral("_SmartGrid_Square"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECSquareSmartGrid(owner); });

ECSquareSmartGrid::ECSquareSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

void ECSquareSmartGrid::setSpacing(double spacing)
{
    // The finite check must come before the clamp, because std::clamp hands a NaN straight back.
    // NaN and infinity become 20, while 5000 becomes 1000.
    setWithUndo("spacing", m_spacing, std::clamp(finiteOr(spacing, 20.0), 2.0, 1000.0));
}
void ECSquareSmartGrid::setMajorEvery(int count) { setWithUndo("majorEvery", m_majorEvery, std::clamp(count, 0, 20)); }

QVariantList ECSquareSmartGrid::propertyEditorDictionaries() const
{
    // The spacing slider ends at 200, though the setter accepts up to 1000.
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << sliderDescription(QStringLiteral("spacing"), QStringLiteral("_SmartGrid_Spacing"), 100, 2, 200, true)
        << sliderDescription(QStringLiteral("majorEvery"), QStringLiteral("_SmartGrid_MajorEvery"), 110, 0, 20, false,
                             true);
}

void ECSquareSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const
{
    // Widens the step when the spacing would need too many lines: a width of 10000 with spacing 2
    // is drawn at steps of 5.
    const double step = std::max(m_spacing, rect.width() / kMaximumLines);
    const QPen minor = painter->pen();
    QPen major = minor;
    major.setWidthF(lineWidth * 2);
    // Multiplying the index avoids the drift of repeated addition, and the small tolerance keeps
    // the closing line at the far edge despite rounding.
    for (int i = 0; i * step <= rect.width() + 1e-9 && i <= kMaximumLines; ++i) {
        painter->setPen(m_majorEvery > 0 && i % m_majorEvery == 0 ? major : minor);
        painter->drawLine(QPointF(rect.left() + i * step, rect.top()), QPointF(rect.left() + i * step, rect.bottom()));
    }
    // Height has its own limit, so the vertical step can differ from the horizontal one on very
    // long artboards.
    const double vstep = std::max(m_spacing, rect.height() / kMaximumLines);
    for (int i = 0; i * vstep <= rect.height() + 1e-9 && i <= kMaximumLines; ++i) {
        painter->setPen(m_majorEvery > 0 && i % m_majorEvery == 0 ? major : minor);
        painter->drawLine(QPointF(rect.left(), rect.top() + i * vstep), QPointF(rect.right(), rect.top() + i * vstep));
    }
}
