// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECLightEffectFilter.h"

// Light spreading outward from the body's edge, drawn behind it.
class ECOuterGlowFilter : public ECLightEffectFilter {
    Q_OBJECT

public:
    explicit ECOuterGlowFilter(QObject* owner = nullptr);

    void drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const override;

protected:
    bool usesOffset() const override { return false; }
};
