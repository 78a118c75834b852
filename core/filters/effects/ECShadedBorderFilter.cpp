// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECShadedBorderFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECShadedBorderFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryStroke;
    d.groupNameKey = QStringLiteral("_FilterGroup_Materials");
    // Builds one filter per usable colour, differing just in the material's background. The
    // filters are returned without a QObject parent.
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        for (const QColor& color : ECFilterSuggestions::usableColors(container, maximum)) {
            auto* filter = new ECShadedBorderFilter();
            filter->shadedMaterial()->setBackgroundColor(color);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECShadedBorderFilter>(classDescription());

} // namespace

ECShadedBorderFilter::ECShadedBorderFilter(QObject* owner)
    : ECShadedMaterialFilter(owner)
{
}

void ECShadedBorderFilter::setWidth(double width)
{
    // Infinite or NaN input becomes 0, which drawAfterFill treats as no border. The slider below
    // stops at 100, but code may set up to 1000.
    setValueWithUndo("width", m_width, std::clamp(std::isfinite(width) ? width : 0.0, 0.0, 1000.0));
}

QVariantList ECShadedBorderFilter::propertyEditDictionaries() const
{
    // The base list comes first, so depth and rotation stay editable next to the width.
    QVariantList list = ECShadedMaterialFilter::propertyEditDictionaries();
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("width")), 895,
        QStringLiteral("width"), localized(QStringLiteral("_ECStrokeFilter_Width")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    return list;
}

// Deliberately empty: the inherited version would shade the whole inside of the outline, while
// here the band alone is drawn, in drawAfterFill.
void ECShadedBorderFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    (void)painter;
    (void)context;
}

// Turns the outline into a closed band and hands it to the inherited drawShaded as the region to
// shade. The depth setting is not used for this; half the width takes its place.
void ECShadedBorderFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!(m_width > 0))
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(m_width);
    // Round joins and caps keep the band within half the width of the outline. Mitred corners
    // could reach further than drawingBounds allows for.
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath band = stroker.createStroke(context.outline);
    // A tube: the slope reaches the middle of the band.
    drawShaded(
        painter, context, band.boundingRect(), [&](QPainter* p) { p->fillPath(band, Qt::black); }, m_width / 2.0);
}

QRectF ECShadedBorderFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    (void)context;
    // Half of the band lies outside the outline, plus one unit of margin: width 10 gives a reach
    // of 6 on each side.
    const double reach = m_width / 2.0 + 1.0;
    return outlineBounds.adjusted(-reach, -reach, reach, reach);
}
