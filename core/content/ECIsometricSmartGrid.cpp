// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECIsometricSmartGrid.h"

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
    QStringLiteral("ECIsometricSmartGrid"), QStringLiteral("_SmartGrid_Isometric"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECIsometricSmartGrid(owner); });

ECIsometricSmartGrid::ECIsometricSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

void ECIsometricSmartGrid::setSpacing(double spacing)
{
    // The finite check has to come first, because std::clamp lets NaN through. NaN or infinity
    // gives 24, and 2 gives 4.
    setWithUndo("spacing", m_spacing, std::clamp(finiteOr(spacing, 24.0), 4.0, 1000.0));
}
void ECIsometricSmartGrid::setAngle(double degrees)
{
    // These limits keep the tangent in drawGrid well above zero and finite, since it vanishes at 0
    // degrees and grows without bound towards 90.
    setWithUndo("angle", m_angle, std::clamp(finiteOr(degrees, 30.0), 10.0, 80.0));
}
void ECIsometricSmartGrid::setShowsVerticals(bool flag) { setWithUndo("showsVerticals", m_showsVerticals, flag); }

QVariantList ECIsometricSmartGrid::propertyEditorDictionaries() const
{
    // The spacing slider stops at 200, although setSpacing accepts up to 1000.
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << sliderDescription(QStringLiteral("spacing"), QStringLiteral("_SmartGrid_Spacing"), 100, 4, 200, true)
        << sliderDescription(QStringLiteral("angle"), QStringLiteral("_SmartGrid_Angle"), 110, 10, 80, false)
        << boolDescription(QStringLiteral("showsVerticals"), QStringLiteral("_SmartGrid_ShowsVerticals"), 120);
}

void ECIsometricSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double) const
{
    // Widens the spacing on large areas: 6000 by 4000 at spacing 4 gives 10000 / 2000 = 5.
    const double step = std::max(m_spacing, (rect.width() + rect.height()) / kMaximumLines);
    if (m_showsVerticals) {
        // Multiplying by the index avoids accumulated rounding, and the small tolerance keeps a
        // line that falls on the right edge.
        for (int i = 0; i * step <= rect.width() + 1e-9 && i <= kMaximumLines; ++i)
            painter->drawLine(QPointF(rect.left() + i * step, rect.top()),
                              QPointF(rect.left() + i * step, rect.bottom()));
    }
    // Slanted families: lines y = ±tan(angle)·x + c, spaced so they meet on the verticals.
    const double slope = std::tan(m_angle * M_PI / 180.0);
    const double rise = slope * rect.width();
    // The factor 2 places crossings of the two families one step apart horizontally. A step of 24
    // at 30 degrees gives about 27.7.
    const double dy = slope * step * 2; // vertical distance between neighbouring slanted lines
    // Written as a negation so that NaN also leaves before the divisions.
    if (!(dy > 0))
        return;
    // A line touches the area when k * dy lies between 0 and height + rise, so this range covers
    // them all with a margin. For 200 by 100 with dy 27.7, k runs from -6 to 9.
    const int first = int(std::floor(-rise / dy)) - 1;
    const int last = int(std::ceil((rect.height() + rise) / dy)) + 1;
    for (int k = first; k <= last && k - first <= 2 * kMaximumLines; ++k) {
        const double c = rect.top() + k * dy;
        // One line rises to the right and the next is its mirror image, both using the same pair
        // of heights.
        painter->drawLine(QPointF(rect.left(), c), QPointF(rect.right(), c - rise));
        painter->drawLine(QPointF(rect.left(), c - rise), QPointF(rect.right(), c));
    }
}
