// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECBevelFilter.h"

#include "core/filters/effects/ECBoxBlur.h"
#include "core/filters/effects/ECEffectRaster.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Shades a body as if its rim were sloped, by treating a blurred copy of its alpha as a height
// map. The setters keep the numbers finite and in range, so drawAfterFill can use them unchecked.
// It renders the silhouette, blurs a copy, takes the slope at each covered pixel and compares it
// with the light direction. The result is a transparent overlay of highlight and shadow, painted
// over the fill that is already there.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECBevelFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Bevels");
    d.suggestions = [](const ECObjectsContainer*, int maximum) {
        QList<ECBaseFilter*> list;
        static const double depths[] = { 3.0, 8.0, 16.0 };
        // A maximum of 2 yields depths 3 and 8; zero or less yields an empty list.
        for (int i = 0; i < std::min(maximum, 3); ++i) {
            auto* filter = new ECBevelFilter();
            filter->setDepth(depths[i]);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECBevelFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECBevelFilter::ECBevelFilter(QObject* owner)
    : ECBaseFilter(owner)
{
}

void ECBevelFilter::setDepth(double depth)
{
    // The finite check has to come first, because std::clamp passes NaN through. Infinity also
    // becomes 6, not 500.
    setValueWithUndo("depth", m_depth, std::clamp(finiteOr(depth, 6.0), 0.5, 500.0));
}

void ECBevelFilter::setLightAngle(double degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs a full turn added to become
    // 270; 360 itself wraps to 0.
    double a = std::fmod(finiteOr(degrees, 0.0), 360.0);
    if (a < 0)
        a += 360.0;
    setValueWithUndo("lightAngle", m_lightAngle, a);
}

void ECBevelFilter::setStrength(double strength)
{
    setValueWithUndo("strength", m_strength, std::clamp(finiteOr(strength, 1.0), 0.0, 1.0));
}

void ECBevelFilter::setHighlightColor(const QColor& color)
{
    // An invalid colour is ignored and the current one stays.
    if (color.isValid())
        setValueWithUndo("highlightColor", m_highlightColor, color);
}

void ECBevelFilter::setShadowColor(const QColor& color)
{
    if (color.isValid())
        setValueWithUndo("shadowColor", m_shadowColor, color);
}

QVariantList ECBevelFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    auto slider = [&](const QString& key, int order, const QString& titleKey, double minimum, double maximum) {
        list << ECBaseObject::valueDescription(
            QStringLiteral("SliderValueEditor"), descriptionIdentifier(key), order, key, localized(titleKey),
            { { ECValueDescriptionKeys::MinValue, minimum }, { ECValueDescriptionKeys::MaxValue, maximum } });
    };
    // The slider ends at 50, while setDepth accepts up to 500 from other callers.
    slider(QStringLiteral("depth"), 900, QStringLiteral("_Effect_Depth"), 0.5, 50.0);
    slider(QStringLiteral("lightAngle"), 890, QStringLiteral("_Effect_LightAngle"), 0.0, 360.0);
    slider(QStringLiteral("strength"), 880, QStringLiteral("_Effect_Strength"), 0.0, 1.0);
    list << ECBaseObject::valueDescription(
        QStringLiteral("ColorValueEditor"), descriptionIdentifier(QStringLiteral("highlightColor")), 870,
        QStringLiteral("highlightColor"), localized(QStringLiteral("_Effect_HighlightColor")));
    list << ECBaseObject::valueDescription(
        QStringLiteral("ColorValueEditor"), descriptionIdentifier(QStringLiteral("shadowColor")), 860,
        QStringLiteral("shadowColor"), localized(QStringLiteral("_Effect_ShadowColor")));
    return list;
}

void ECBevelFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    // Zero strength would give every pixel alpha 0, so the raster work is skipped.
    if (!context.drawBody || m_strength <= 0)
        return;
    const QRectF bounds = context.outline.boundingRect().adjusted(-2, -2, 2, 2);
    const ECEffectRaster::Area area = ECEffectRaster::areaFor(bounds, ECEffectRaster::resolution(painter, context));
    if (!area.isValid())
        return;
    const QImage body = ECEffectRaster::renderAlpha(area, context.drawBody);
    // The blurred silhouette is a height field that rises over about depth from the edge.
    QImage height = body;
    // Kept to at least one pixel, since blurImage does nothing at 0.25 or below and a small depth
    // at low resolution would leave a hard step instead of a slope.
    const double depthPixels = std::max(1.0, m_depth * context.effectsScaling * area.scale);
    // The copy shares its pixels with body until the blur writes to it; it then detaches, and body
    // keeps the sharp edge used as the mask below.
    ECBoxBlur::blurImage(height, depthPixels);
    const double radians = m_lightAngle * M_PI / 180.0;
    // Image y grows downward, so 225 degrees gives about (-0.71, -0.71), a light from the upper
    // left.
    const double lx = std::cos(radians), ly = std::sin(radians);
    // A ramp of 255 over about 1.5 depth gives slopes near 1 after this scale.
    const double slopeScale = depthPixels * 1.5 / 255.0 / 2.0;
    QImage out(area.size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const int w = area.size.width(), h = area.size.height();
    for (int y = 0; y < h; ++y) {
        const uchar* mask = body.constScanLine(y);
        // At the top and bottom rows the missing neighbour is replaced by the row itself, which
        // keeps the reads inside the image.
        const uchar* up = height.constScanLine(std::max(0, y - 1));
        const uchar* row = height.constScanLine(y);
        const uchar* down = height.constScanLine(std::min(h - 1, y + 1));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The blur also raises the height outside the body; skipping uncovered pixels keeps
            // the shading from spilling out.
            if (!mask[x])
                continue;
            // The difference spans two pixels, hence the division by 2 in slopeScale. With
            // depthPixels 10 the ramp climbs 255 over 15 pixels, so the difference is 34 and the
            // scale about 0.029, giving a slope of 1.
            const double gx = (row[std::min(w - 1, x + 1)] - row[std::max(0, x - 1)]) * slopeScale;
            const double gy = (down[x] - up[x]) * slopeScale;
            // The surface rises inward, so its face turns toward −gradient; lit where that
            // points at the light.
            const double lit = std::clamp(-(gx * lx + gy * ly), -1.0, 1.0) * m_strength;
            // Flat ground has lit 0 and picks the highlight, but its alpha rounds to 0, so the
            // middle of a wide body stays untouched.
            const QColor& c = lit >= 0 ? m_highlightColor : m_shadowColor;
            // Mask coverage softens the shading along antialiased edges: lit 0.8 with an opaque
            // colour and mask 128 gives alpha 102.
            const int alpha = int(std::abs(lit) * c.alpha() * mask[x] / 255.0 + 0.5);
            // The premultiplied format needs each channel scaled by alpha, so white at alpha 102
            // is stored as 102, 102, 102.
            dst[x] = qRgba(c.red() * alpha / 255, c.green() * alpha / 255, c.blue() * alpha / 255, alpha);
        }
    }
    ECEffectRaster::drawArea(painter, area, out);
}
