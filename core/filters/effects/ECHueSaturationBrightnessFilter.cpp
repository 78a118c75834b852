// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECHueSaturationBrightnessFilter.h"

#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Recolours the body's pixels in HSL: hue is rotated, saturation multiplied and lightness shifted,
// while alpha stays as it was. The setters replace non-finite numbers and clamp the rest, so the
// pixel loop can rely on its ranges. Results are remembered per colour during one call. The
// description admits the objects that ECImageAdjustmentFilter accepts, and registration runs
// during static initialisation.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECHueSaturationBrightnessFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryImageAdjustment;
    d.groupNameKey = QStringLiteral("_FilterGroup_ImageAdjustments");
    d.isValidForObject = &ECImageAdjustmentFilter::isValidImageObject;
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECHueSaturationBrightnessFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

ECHueSaturationBrightnessFilter::ECHueSaturationBrightnessFilter(QObject* owner)
    : ECImageAdjustmentFilter(owner)
{
}

void ECHueSaturationBrightnessFilter::setHue(double degrees)
{
    // The finite check has to come first, because std::clamp passes NaN through. Infinity also
    // becomes 0, not the nearest limit.
    setValueWithUndo("hue", m_hue, std::clamp(finiteOr(degrees, 0.0), -180.0, 180.0));
}

void ECHueSaturationBrightnessFilter::setSaturation(double factor)
{
    // The fallback is 1, the factor that leaves saturation alone; 0 would turn the image grey.
    setValueWithUndo("saturation", m_saturation, std::clamp(finiteOr(factor, 1.0), 0.0, 4.0));
}

void ECHueSaturationBrightnessFilter::setBrightness(double shift)
{
    setValueWithUndo("brightness", m_brightness, std::clamp(finiteOr(shift, 0.0), -1.0, 1.0));
}

QVariantList ECHueSaturationBrightnessFilter::propertyEditDictionaries() const
{
    return sliderDescriptions({ { QStringLiteral("hue"), QStringLiteral("_Effect_Hue"), -180.0, 180.0 },
                                { QStringLiteral("saturation"), QStringLiteral("_Effect_Saturation"), 0.0, 4.0 },
                                { QStringLiteral("brightness"), QStringLiteral("_Effect_Brightness"), -1.0, 1.0 } });
}

QImage ECHueSaturationBrightnessFilter::filteredBodyImage(const QImage& body,
                                                          const ECFilterRenderContext& context) const
{
    (void)context;
    // HSL needs the true colour values, so premultiplied pixels are converted to straight alpha
    // here and back at the end.
    QImage out = body.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, QRgb> memo; // artwork repeats few colours
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = line[x];
            // Fully transparent pixels have no visible colour to adjust.
            if (!qAlpha(pixel))
                continue;
            const auto found = memo.constFind(pixel);
            if (found != memo.constEnd()) {
                line[x] = *found;
                continue;
            }
            float h, s, l, a;
            // Qt reports hue as -1 for greys, which would upset the rotation below. Their
            // saturation is 0, so they stay grey whatever the factor.
            QColor::fromRgba(pixel).getHslF(&h, &s, &l, &a);
            if (h < 0)
                h = 0; // achromatic
            // Hue is a fraction of a turn here. Adding 1 keeps the sum positive, since fmod keeps
            // the sign: 0.2 turned by -90 degrees is 0.2 - 0.25 + 1 = 0.95.
            h = float(std::fmod(h + m_hue / 360.0 + 1.0, 1.0));
            s = float(std::clamp(s * m_saturation, 0.0, 1.0));
            l = float(std::clamp(l + m_brightness, 0.0, 1.0));
            const QRgb adjusted = QColor::fromHslF(h, s, l, a).rgba();
            // The cap bounds memory for photographs with very many colours; further colours are
            // computed each time they occur. The key includes alpha, so equal colours of different
            // transparency have separate entries.
            if (memo.size() < 65536)
                memo.insert(pixel, adjusted);
            line[x] = adjusted;
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
