// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECInnerShadowFilter.h"

#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

namespace {

// Shades the inside of the body from its edge, drawn after the fill. The alpha is rendered twice
// over one area, in place as a mask and shifted as the caster, so the two images match pixel for
// pixel. Registration runs during static initialisation.
const bool registered = ECBaseFilter::registerFilterClass<ECInnerShadowFilter>(
    ECLightEffectFilter::lightEffectDescription<ECInnerShadowFilter>(QStringLiteral("_ECInnerShadowFilter_DisplayName"),
                                                                     QStringLiteral("_FilterGroup_Shadows"), false));

} // namespace

ECInnerShadowFilter::ECInnerShadowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
}

void ECInnerShadowFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!context.drawBody || m_opacity <= 0)
        return;
    const ECEffectRaster::Area area = effectArea(painter, context);
    if (!area.isValid())
        return;
    const QImage body = ECEffectRaster::renderAlpha(area, context.drawBody);
    // The outside of the shifted body casts the shadow; keep only what falls on the body.
    QImage shadow = ECEffectRaster::renderAlpha(area, context.drawBody, offset(context));
    // A body spanning 0 to 100, shifted by 6 to the right, leaves the strip from 0 to 6 uncovered;
    // inverted, that strip is the shadow along the left edge.
    ECEffectRaster::invert(shadow);
    ECBoxBlur::blurImage(shadow, scaledRadius(context) * area.scale);
    // Must follow the blur, which would otherwise soften the cut at the body's edge.
    ECEffectRaster::multiply(shadow, body);
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(shadow, effectiveColor()));
}
