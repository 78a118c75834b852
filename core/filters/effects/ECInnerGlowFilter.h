// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECLightEffectFilter.h"

// Light spreading inward from the body's edge.
class ECInnerGlowFilter : public ECLightEffectFilter {
    Q_OBJECT

public:
    explicit ECInnerGlowFilter(QObject* owner = nullptr);

    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;

protected:
    // Makes offset() return zero and removes the angle and distance sliders.
    bool usesOffset() const override { return false; }
    // Keeps drawingBounds at the outline's own bounds, without blur spread.
    bool paintsOutside() const override { return false; }
};
