// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

class ECFreeformGradient;

// Fills the outline with a freeform gradient spanning the outline's bounds. The blend has
// no vector form, so it renders as an image at the output's density (also in vector output).
class ECFillWithFreeformGradientFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/ECFreeformGradient.h")
    Q_PROPERTY(ECFreeformGradient* gradient READ gradient)

public:
    explicit ECFillWithFreeformGradientFilter(QObject* owner = nullptr);
    ~ECFillWithFreeformGradientFilter() override;

    ECFreeformGradient* gradient() const { return m_gradient; }

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    bool rendersAsVector() const override { return false; }

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

    // Largest side of the rendered blend; beyond it the smooth blend is enlarged.
    static constexpr int maximumImageSide = 512;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    ECFreeformGradient* m_gradient;
};
