// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECColorOverlayFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Tints an image body with one flat colour while keeping its shape. Colour and opacity are
// separate properties that multiply when filteredBodyImage paints over a converted copy of the
// body. The render context plays no part, so the tint is the same at every scale.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECColorOverlayFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryImageAdjustment;
    d.groupNameKey = QStringLiteral("_FilterGroup_ImageAdjustments");
    d.isValidForObject = &ECImageAdjustmentFilter::isValidImageObject;
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECColorOverlayFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECColorOverlayFilter::ECColorOverlayFilter(QObject* owner)
    : ECImageAdjustmentFilter(owner)
{
}

void ECColorOverlayFilter::setColor(const QColor& color)
{
    // An invalid colour leaves the current tint in place.
    if (color.isValid())
        setValueWithUndo("color", m_color, color);
}

void ECColorOverlayFilter::setOpacity(double opacity)
{
    // NaN and infinity fall back to full opacity; finite values are clamped.
    setValueWithUndo("opacity", m_opacity, std::clamp(finiteOr(opacity, 1.0), 0.0, 1.0));
}

QVariantList ECColorOverlayFilter::propertyEditDictionaries() const
{
    QVariantList list
        = sliderDescriptions({ { QStringLiteral("opacity"), QStringLiteral("_Effect_Opacity"), 0.0, 1.0 } });
    list << ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                           descriptionIdentifier(QStringLiteral("color")), 950, QStringLiteral("color"),
                                           localized(QStringLiteral("_Filter_Color")));
    return list;
}

QImage ECColorOverlayFilter::filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const
{
    (void)context;
    // The blend below relies on an alpha channel, so the body is first brought to a format that
    // has one.
    QImage out = body.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    // SourceAtop keeps the alpha already in the image, so clear pixels stay clear although the
    // whole rectangle is filled.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // This multiplies with the alpha of the colour itself: opacity 0.5 and a half-transparent
    // colour tint by about a quarter.
    painter.setOpacity(m_opacity);
    painter.fillRect(out.rect(), m_color);
    return out;
}
