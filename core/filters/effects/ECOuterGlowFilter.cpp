// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECOuterGlowFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

#include <algorithm>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECOuterGlowFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Glows");
    d.filterType = ECBaseFilter::FilterTypeAddition;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
        for (int i = 0; i < colors.size(); ++i) {
            auto* filter = new ECOuterGlowFilter();
            filter->setColor(colors.at(i).lighter(150));
            filter->setRadius(4.0 + 6.0 * (i % 3));
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECOuterGlowFilter>(classDescription());

} // namespace

ECOuterGlowFilter::ECOuterGlowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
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
        for (int x = 0; x < alpha.width(); ++x)
            line[x] = uchar(std::min(255, line[x] * 2));
    }
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(alpha, effectiveColor()));
}
