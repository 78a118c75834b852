// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECDropShadowFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECDropShadowFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Shadows");
    d.filterType = ECBaseFilter::FilterTypeAddition;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
        for (int i = 0; i < colors.size(); ++i) {
            auto* filter = new ECDropShadowFilter();
            filter->setColor(colors.at(i).darker(300));
            filter->setRadius(4.0 + 6.0 * (i % 3));
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECDropShadowFilter>(classDescription());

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
    ECBoxBlur::blurImage(alpha, scaledRadius(context) * area.scale);
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(alpha, effectiveColor()));
}
