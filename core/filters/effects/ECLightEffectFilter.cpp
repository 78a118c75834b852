// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECLightEffectFilter.h"

#include "core/filters/effects/ECBoxBlur.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Holds the parameters of shadows and glows and derives what their drawing needs: the offset, the
// final colour, the bounds and the raster area. Setters bring each value into range before storing
// it through setValueWithUndo. Subclasses answer usesOffset and paintsOutside, which steer the
// geometry and the sliders, and do the drawing themselves. Lengths are multiplied by the context's
// effects scaling before use.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }
} // namespace

ECLightEffectFilter::ECLightEffectFilter(QObject* owner)
    : ECBaseFilter(owner)
{
}

void ECLightEffectFilter::setColor(const QColor& color)
{
    // An invalid colour is ignored and the current one stays.
    if (color.isValid())
        setValueWithUndo("color", m_color, color);
}

void ECLightEffectFilter::setOpacity(double opacity)
{
    setValueWithUndo("opacity", m_opacity, std::clamp(finiteOr(opacity, 1.0), 0.0, 1.0));
}

void ECLightEffectFilter::setRadius(double radius)
{
    setValueWithUndo("radius", m_radius, std::clamp(finiteOr(radius, 0.0), 0.0, 1000.0));
}

void ECLightEffectFilter::setAngle(double degrees)
{
    // fmod keeps the sign, so negative angles need a full turn added: -90 becomes 270, while 725
    // becomes 5 and 360 becomes 0.
    double a = std::fmod(finiteOr(degrees, 0.0), 360.0);
    if (a < 0)
        a += 360.0;
    setValueWithUndo("angle", m_angle, a);
}

void ECLightEffectFilter::setDistance(double distance)
{
    setValueWithUndo("distance", m_distance, std::clamp(finiteOr(distance, 0.0), 0.0, 1000.0));
}

QPointF ECLightEffectFilter::offset(const ECFilterRenderContext& context) const
{
    if (!usesOffset())
        return {};
    const double radians = m_angle * M_PI / 180.0;
    const double d = m_distance * context.effectsScaling;
    // Positive y points down, which makes the angle clockwise: 45 degrees at distance 6 gives
    // about 4.24 right and 4.24 down.
    return QPointF(std::cos(radians) * d, std::sin(radians) * d);
}

QColor ECLightEffectFilter::effectiveColor() const
{
    QColor c = m_color;
    // The colour's own transparency is kept and multiplied in: alpha 0.5 at opacity 0.6 draws at
    // 0.3.
    c.setAlphaF(float(c.alphaF() * m_opacity));
    return c;
}

QRectF ECLightEffectFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    if (!paintsOutside())
        return outlineBounds;
    // Blur spreads about 1.5 radius (three boxes of sigma = radius / 2).
    const double spread = scaledRadius(context) * 1.5 + 1.0;
    // Radius 8 at effects scaling 1 gives a margin of 13 on each side of the moved outline.
    const QRectF moved = outlineBounds.translated(offset(context)).adjusted(-spread, -spread, spread, spread);
    // The outline is included too, since a distant shadow may not overlap the body at all.
    return outlineBounds.united(moved);
}

ECEffectRaster::Area ECLightEffectFilter::effectArea(const QPainter* painter,
                                                     const ECFilterRenderContext& context) const
{
    const QRectF outlineBounds = context.outline.boundingRect();
    // The margin is one unit wider than in drawingBounds. It also applies to effects that stay
    // inside, because they invert and blur the empty space around the body.
    const double spread = scaledRadius(context) * 1.5 + 2.0;
    // Covers both positions of the body, as the inner shadow renders it unshifted and shifted into
    // the same area.
    QRectF local = outlineBounds.united(outlineBounds.translated(offset(context)));
    local.adjust(-spread, -spread, spread, spread);
    return ECEffectRaster::areaFor(local, ECEffectRaster::resolution(painter, context));
}

QVariantList ECLightEffectFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    auto slider = [&](const QString& key, int order, const QString& titleKey, double minimum, double maximum) {
        list << ECBaseObject::valueDescription(
            QStringLiteral("SliderValueEditor"), descriptionIdentifier(key), order, key, localized(titleKey),
            { { ECValueDescriptionKeys::MinValue, minimum }, { ECValueDescriptionKeys::MaxValue, maximum } });
    };
    list << ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                           descriptionIdentifier(QStringLiteral("color")), 900, QStringLiteral("color"),
                                           localized(QStringLiteral("_Filter_Color")));
    slider(QStringLiteral("opacity"), 890, QStringLiteral("_Effect_Opacity"), 0.0, 1.0);
    // Sliders for lengths end at 100, although the setters accept up to 1000.
    slider(QStringLiteral("radius"), 880, QStringLiteral("_Effect_Radius"), 0.0, 100.0);
    // Without an offset, angle and distance would have no effect, so their sliders are left out.
    if (usesOffset()) {
        slider(QStringLiteral("angle"), 870, QStringLiteral("_Effect_Angle"), 0.0, 360.0);
        slider(QStringLiteral("distance"), 860, QStringLiteral("_Effect_Distance"), 0.0, 100.0);
    }
    return list;
}
