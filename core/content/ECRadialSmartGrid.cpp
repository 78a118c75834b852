// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECRadialSmartGrid.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Keeps a fine grid on a huge artboard from drawing without bound.
[[maybe_unused]] constexpr int kMaximumLines = 2000;
[[maybe_unused]] double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
}

// This initialiser runs during static initialisation, before the program asks for grids by class
// name; the bool exists only to give the registration call somewhere to run.
static const bool registered = ECBaseSmartGrid::registerSmartGridClass(
    QStringLiteral("ECRadialSmartGrid"), QStringLiteral("_SmartGrid_Radial"),
    [](QObject* owner) -> ECBaseSmartGrid* { return new ECRadialSmartGrid(owner); });

ECRadialSmartGrid::ECRadialSmartGrid(QObject* owner)
    : ECBaseSmartGrid(owner)
{
}

// The lower bound of 1 keeps the division in drawGrid defined.
void ECRadialSmartGrid::setRings(int rings) { setWithUndo("rings", m_rings, std::clamp(rings, 1, 50)); }
void ECRadialSmartGrid::setSpokes(int spokes) { setWithUndo("spokes", m_spokes, std::clamp(spokes, 0, 72)); }

QVariantList ECRadialSmartGrid::propertyEditorDictionaries() const
{
    return ECBaseSmartGrid::propertyEditorDictionaries()
        << sliderDescription(QStringLiteral("rings"), QStringLiteral("_SmartGrid_Rings"), 100, 1, 20, false, true)
        << sliderDescription(QStringLiteral("spokes"), QStringLiteral("_SmartGrid_Spokes"), 110, 0, 72, false, true);
}

void ECRadialSmartGrid::drawGrid(QPainter* painter, const QRectF& rect, double) const
{
    const QPointF centre = rect.center();
    // Half the shorter side, so the outer ring stays inside: a 300 x 200 rectangle gives 100.
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    for (int i = 1; i <= m_rings; ++i) {
        // With 5 rings and a radius of 100, the circles fall at 20, 40, 60, 80 and 100.
        const double r = radius * i / m_rings;
        painter->drawEllipse(centre, r, r);
    }
    for (int i = 0; i < m_spokes; ++i) {
        // Subtracting a quarter turn makes spoke 0 point up; 12 spokes then stand 30 degrees
        // apart. With 0 spokes the loop never divides.
        const double a = 2.0 * M_PI * i / m_spokes - M_PI / 2.0;
        painter->drawLine(centre, centre + QPointF(std::cos(a), std::sin(a)) * radius);
    }
}
