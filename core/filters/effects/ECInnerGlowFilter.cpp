// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECInnerGlowFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECBoxBlur.h"

#include <QPainter>

#include <algorithm>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECInnerGlowFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Glows");
    d.filterType = ECBaseFilter::FilterTypeAddition;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
        for (int i = 0; i < colors.size(); ++i) {
            auto* filter = new ECInnerGlowFilter();
            filter->setColor(colors.at(i).lighter(150));
            filter->setRadius(4.0 + 6.0 * (i % 3));
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECInnerGlowFilter>(classDescription());

} // namespace

ECInnerGlowFilter::ECInnerGlowFilter(QObject* owner)
    : ECLightEffectFilter(owner)
{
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
    QImage glow = body;
    ECEffectRaster::invert(glow);
    ECBoxBlur::blurImage(glow, scaledRadius(context) * area.scale);
    for (int y = 0; y < glow.height(); ++y) {
        uchar* line = glow.scanLine(y);
        for (int x = 0; x < glow.width(); ++x)
            line[x] = uchar(std::min(255, line[x] * 2));
    }
    ECEffectRaster::multiply(glow, body);
    ECEffectRaster::drawArea(painter, area, ECEffectRaster::colorized(glow, effectiveColor()));
}
