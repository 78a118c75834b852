// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECEffectRaster.h"

#include <QColor>

// The parameters shadows and glows share: colour, opacity, blur radius and, for shadows,
// an offset given as direction (degrees, 0 = right, clockwise on screen) and distance.
class ECLightEffectFilter : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(double distance READ distance WRITE setDistance)

public:
    explicit ECLightEffectFilter(QObject* owner = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity); // 0..1
    double radius() const { return m_radius; }
    void setRadius(double radius); // 0..1000 points
    double angle() const { return m_angle; }
    void setAngle(double degrees); // normalised to 0..360
    double distance() const { return m_distance; }
    void setDistance(double distance); // 0..1000 points

    bool rendersAsVector() const override { return false; }
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;
    QVariantList propertyEditDictionaries() const override;

    // The class description shadows and glows share: suggestions from the artboard's own
    // colours, darkened for shadows and lightened for glows, at three radii.
    template <class Kind>
    static ECFilterClassDescription lightEffectDescription(const QString& displayNameKey, const QString& groupNameKey,
                                                           bool lighten)
    {
        ECFilterClassDescription d;
        d.displayNameKey = displayNameKey;
        d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
        d.groupNameKey = groupNameKey;
        d.filterType = ECBaseFilter::FilterTypeAddition;
        d.suggestions = [lighten](const ECObjectsContainer* container, int maximum) {
            QList<ECBaseFilter*> list;
            const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
            for (int i = 0; i < colors.size(); ++i) {
                auto* filter = new Kind();
                filter->setColor(lighten ? colors.at(i).lighter(150) : colors.at(i).darker(300));
                filter->setRadius(4.0 + 6.0 * (i % 3));
                list.append(filter);
            }
            return list;
        };
        return d;
    }

protected:
    // The offset in object units (scaled by the context's effects scaling).
    QPointF offset(const ECFilterRenderContext& context) const;
    double scaledRadius(const ECFilterRenderContext& context) const { return m_radius * context.effectsScaling; }
    virtual bool usesOffset() const { return true; }
    // Paints outside the outline (shadows, outer glows) or only inside it.
    virtual bool paintsOutside() const { return true; }
    // The area an effect image must cover around the outline, and its raster layout.
    ECEffectRaster::Area effectArea(const QPainter* painter, const ECFilterRenderContext& context) const;
    QColor effectiveColor() const;

    double m_radius = 8.0;
    double m_angle = 45.0;
    double m_distance = 6.0;
    QColor m_color = QColor(0, 0, 0);
    double m_opacity = 0.6;
};
