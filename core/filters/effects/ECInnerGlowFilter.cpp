// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECInnerGlowFilter.h"

#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

#include <algorithm>

namespace {

// Lights the inside of the body along its edge: the inverted alpha is blurred so that it reaches
// inward, strengthened, cut to the body and drawn after the fill. It takes its parameters and
// raster area from ECLightEffectFilter and offers lightened colour suggestions.
const bool registered = ECBaseFilter::registerFilterClass<ECInnerGlowFilter>(
    ECLightEffectFilter::lightEffectDescription<ECInnerGlowFilter>(QStringLiteral("_ECInnerGlowFilter_DisplayName"),
                                                                   QStringLiteral("_FilterGroup_Glows"), true));

} // namespace

ECInnerGlowFilter::ECInnerGlowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
    // These replace the shadow defaults directly in the fields, without going through the
    // undo-aware setters.
    m_color = QColor(255, 255, 255);
    m_opacity = 0.8;
    m_radius = 8.0;
    m_distance = 0.0;
}

void ECInnerGlowFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!context.drawBody || m_opacity <= 0)
        return;
    const ECEffectRaster::Area area = effectArea(painter, context);
    if (!area.isValid())
        return;
    const QImage body = ECEffectRaster::renderAlpha(area, context.drawBody);
    // QImage shares its pixels until one copy is written, so inverting glow leaves body intact for
    // the mask.
    QImage glow = body;
    ECEffectRaster::invert(glow);
    ECBoxBlur::blurImage(glow, scaledRadius(context) * area.scale);
    for (int y = 0; y < glow.height(); ++y) {
        uchar* line = glow.scanLine(y);
        // Blurring leaves roughly half strength at a straight edge; doubling brings that to nearly
        // full, so 60 becomes 120 and 200 stops at 255.
        for (int x = 0; x < glow.width(); ++x)
            line[x] = uchar(std::min(255, line[x] * 2));
    }
    ECEffectRaster::multiply(glow, body);
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(glow, effectiveColor()));
}
