// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECDropShadowFilter.h"

#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

namespace {

// Draws a soft shadow behind the body: the body's alpha is rendered at its offset position,
// blurred, tinted and painted before the fill. The parameters, the offset and the raster area come
// from ECLightEffectFilter, the image work from ECEffectRaster. The class registers itself during
// static initialisation, with darkened colour suggestions.
const bool registered = ECBaseFilter::registerFilterClass<ECDropShadowFilter>(
    ECLightEffectFilter::lightEffectDescription<ECDropShadowFilter>(QStringLiteral("_ECDropShadowFilter_DisplayName"),
                                                                    QStringLiteral("_FilterGroup_Shadows"), false));

} // namespace

ECDropShadowFilter::ECDropShadowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
}

void ECDropShadowFilter::drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!context.drawBody || m_opacity <= 0)
        return;
    const ECEffectRaster::Area area = effectArea(painter, context);
    if (!area.isValid())
        return;
    QImage alpha = ECEffectRaster::renderAlpha(area, context.drawBody, offset(context));
    // The radius is in object units and the blur works in pixels: radius 8 at two pixels per unit
    // blurs by 16.
    ECBoxBlur::blurImage(alpha, scaledRadius(context) * area.scale);
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(alpha, effectiveColor()));
}
