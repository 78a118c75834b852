// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECOuterGlowFilter.h"

#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

#include <algorithm>

namespace {

// Registers a glow that renders the body to an alpha mask, blurs it, strengthens it and paints it
// in the effect colour before the fill. Geometry, radius and colour come from the inherited light
// effect state, for which the constructor supplies different defaults.
const bool registered = ECBaseFilter::registerFilterClass<ECOuterGlowFilter>(
    ECLightEffectFilter::lightEffectDescription<ECOuterGlowFilter>(QStringLiteral("_ECOuterGlowFilter_DisplayName"),
                                                                   QStringLiteral("_FilterGroup_Glows"), true));

} // namespace

ECOuterGlowFilter::ECOuterGlowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
    // These members belong to the base class, so they can't go in the initializer list.
    m_color = QColor(255, 220, 90);
    m_opacity = 0.9;
    m_radius = 10.0;
    m_distance = 0.0;
}

void ECOuterGlowFilter::drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!context.drawBody || m_opacity <= 0)
        return;
    const ECEffectRaster::Area area = effectArea(painter, context);
    if (!area.isValid())
        return;
    QImage alpha = ECEffectRaster::renderAlpha(area, context.drawBody);
    ECBoxBlur::blurImage(alpha, scaledRadius(context) * area.scale);
    // Doubled so the glow stays strong near the edge instead of fading from half.
    for (int y = 0; y < alpha.height(); ++y) {
        uchar* line = alpha.scanLine(y);
        // Blurring comes first because it leaves about half strength at a straight edge; doubling
        // then lifts that to nearly full. A value of 50 becomes 100, while 128 would be 256 and is
        // capped at 255 to avoid wrapping to 0.
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = uchar(std::min(255, line[x] * 2));
    }
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(alpha, effectiveColor()));
}
