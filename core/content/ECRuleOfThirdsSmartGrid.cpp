// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECRuleOfThirdsSmartGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Keeps a fine grid on a huge artboard from drawing without bound.
[[maybe_unused]] constexpr int kMaximumLines = 2000;
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}

// Registration is a side effect of initialising this static, so it happens at load time without a
// call from elsewhere. The lambda gives the new grid to the owner passed in.
static const bool registered = ECBaseSmartGrid::registerSmartGridClass(
    QStringLiteral("ECRuleOfThirdsSmartGrid"), QStringLiteral("_SmartGrid_RuleOfThirds"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECRuleOfThirdsSmartGrid(owner); });

ECRuleOfThirdsSmartGrid::ECRuleOfThirdsSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

void ECRuleOfThirdsSmartGrid::setShowsDiagonals(bool flag) { setWithUndo("showsDiagonals", m_showsDiagonals, flag); }
void ECRuleOfThirdsSmartGrid::setMarksIntersections(bool flag)
{
    setWithUndo("marksIntersections", m_marksIntersections, flag);
}

QVariantList ECRuleOfThirdsSmartGrid::propertyEditorDictionaries() const
{
    // The base entries come first, and these two are appended to them.
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << boolDescription(QStringLiteral("showsDiagonals"), QStringLiteral("_SmartGrid_ShowsDiagonals"), 100)
        << boolDescription(QStringLiteral("marksIntersections"), QStringLiteral("_SmartGrid_MarksIntersections"), 110);
}

void ECRuleOfThirdsSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double lineWidth) const
{
    for (int i = 1; i <= 2; ++i) {
        // A rectangle from 0 to 300 gets lines at 100 and 200; the edges themselves are not drawn.
        // Adding left and top keeps this right for a rectangle that does not start at the origin.
        const double x = rect.left() + rect.width() * i / 3.0;
        const double y = rect.top() + rect.height() * i / 3.0;
        painter->drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
        painter->drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    }
    if (m_showsDiagonals) {
        painter->drawLine(rect.topLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomLeft());
    }
    if (m_marksIntersections) {
        // The marks grow with the artboard but never shrink below three line widths: 800 x 1600
        // with width 1 gives 10, while 160 x 160 gives 3 instead of 2.
        const double r = std::max(lineWidth * 3, std::min(rect.width(), rect.height()) / 80.0);
        for (int i = 1; i <= 2; ++i) {
            for (int j = 1; j <= 2; ++j)
                painter->drawEllipse(
                    QPointF(rect.left() + rect.width() * i / 3.0, rect.top() + rect.height() * j / 3.0), r, r);
        }
    }
}
