// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECImageAdjustmentFilter.h"

// Turns hues, scales saturation and shifts lightness of the body's pixels.
class ECHueSaturationBrightnessFilter : public ECImageAdjustmentFilter {
    Q_OBJECT
    Q_PROPERTY(double hue READ hue WRITE setHue)
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation)
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness)

public:
    explicit ECHueSaturationBrightnessFilter(QObject* owner = nullptr);

    double hue() const { return m_hue; }
    void setHue(double degrees); // -180..180
    double saturation() const { return m_saturation; }
    void setSaturation(double factor); // 0..4 (1 = unchanged)
    double brightness() const { return m_brightness; }
    void setBrightness(double shift); // -1..1 (0 = unchanged)

    QVariantList propertyEditDictionaries() const override;
    QImage filteredBodyImage(const QImage& body, const ECFilterRenderContext& context) const override;

private:
    // A new adjustment shows its effect at once: a little brighter and more saturated.
    double m_hue = 0.0;
    double m_saturation = 1.3;
    double m_brightness = 0.1;
};
