// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "platform/foundation/NotificationCenter.h"

class ECShadedMaterial;

// Fills the outline with a shaded material: the body is treated as a cushion that rises
// over `depth` from its edge, and each pixel takes the material's lit colour for its
// surface normal.
class ECShadedMaterialFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/effects/ECShadedMaterial.h")
    Q_PROPERTY(ECShadedMaterial* shadedMaterial READ shadedMaterial STORED false)
    Q_PROPERTY(double depth READ depth WRITE setDepth)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)

public:
    explicit ECShadedMaterialFilter(QObject* owner = nullptr);
    ~ECShadedMaterialFilter() override;

    ECShadedMaterial* shadedMaterial() const { return m_material; }
    // Takes a copy of material's lights and colour (the filter keeps its own material).
    void setShadedMaterial(const ECShadedMaterial* material);
    // While set, changes of the material are not passed on as changes of this filter
    // (e.g. during a live edit the caller announces once at the end).
    void setDisableUpdatesFromShadedMaterial(bool disable);
    bool disableUpdatesFromShadedMaterial() const { return m_disableUpdates; }
    double depth() const { return m_depth; }
    void setDepth(double depth); // 0.5..500 points
    double rotation() const { return m_rotation; }
    void setRotation(double degrees);

    bool rendersAsVector() const override { return false; }
    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;
    // Shades the region painted by drawRegion (object coordinates) over bounds.
    void drawShaded(QPainter* painter, const ECFilterRenderContext& context, const QRectF& bounds,
                    const std::function<void(QPainter*)>& drawRegion, double slopeDepth) const;

private:
    ECShadedMaterial* m_material;
    NotificationCenter::Token m_materialObservation;
    bool m_disableUpdates = false;
    double m_depth = 12.0;
    double m_rotation = 0.0;
};
