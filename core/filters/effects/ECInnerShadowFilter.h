// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/effects/ECLightEffectFilter.h"

// A blurred shadow cast by the outline's edge onto the inside of the body.
class ECInnerShadowFilter : public ECLightEffectFilter {
    Q_OBJECT

public:
    explicit ECInnerShadowFilter(QObject* owner = nullptr);

    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;

protected:
    bool paintsOutside() const override { return false; }
};
