// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECLightEffectFilter.h"

// A blurred copy of the body's silhouette, offset and drawn behind it.
class ECDropShadowFilter : public ECLightEffectFilter {
    Q_OBJECT

public:
    explicit ECDropShadowFilter(QObject* owner = nullptr);

    void drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const override;
};
