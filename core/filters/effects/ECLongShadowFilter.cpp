// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECLongShadowFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Registers a filter that fills the outline swept along a straight line, painted before the
// object's own fill. The setters normalise colour, angle and length and store them through the
// base class's undoable value call. Drawing turns angle and length into one offset vector, and
// both the painted path and the reported bounds derive from that vector, so the two must keep
// using the same scaling.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECLongShadowFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryLightAndShadow;
    d.groupNameKey = QStringLiteral("_FilterGroup_Shadows");
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const QList<QColor> colors = ECFilterSuggestions::usableColors(container, maximum);
        for (int i = 0; i < colors.size(); ++i) {
            auto* filter = new ECLongShadowFilter();
            // Qt's darker(200) halves the brightness, so a suggested shadow is a dimmer shade of a
            // colour already in use; odd entries point the other way, 135 instead of 45 degrees.
            filter->setColor(colors.at(i).darker(200));
            filter->setAngle(i % 2 ? 135.0 : 45.0);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECLongShadowFilter>(classDescription());

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Shoelace formula; the sign gives the winding direction. With points (0,0), (10,0), (10,5), (0,5)
// the result is +50, and the same points in reverse order give -50.
double signedArea(const QPolygonF& polygon)
{
    double area = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon.at(i);
        const QPointF& b = polygon.at((i + 1) % polygon.size());
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2.0;
}

} // namespace

ECLongShadowFilter::ECLongShadowFilter(QObject* owner)
    : ECBaseFilter(owner)
{
}

void ECLongShadowFilter::setColor(const QColor& color)
{
    // An invalid colour is ignored, so the current one stays and no undo entry is made.
    if (color.isValid())
        setValueWithUndo("color", m_color, color);
}

void ECLongShadowFilter::setAngle(double degrees)
{
    // fmod keeps the sign of its input, hence the correction below: 405 becomes 45, while -90
    // stays -90 and is then raised to 270. NaN and infinity count as 0.
    double a = std::fmod(finiteOr(degrees, 0.0), 360.0);
    if (a < 0)
        a += 360.0;
    setValueWithUndo("angle", m_angle, a);
}

void ECLongShadowFilter::setLength(double length)
{
    setValueWithUndo("length", m_length, std::clamp(finiteOr(length, 0.0), 0.0, 10000.0));
}

QPointF ECLongShadowFilter::vector(double effectsScaling) const
{
    const double radians = m_angle * M_PI / 180.0;
    return QPointF(std::cos(radians), std::sin(radians)) * (m_length * effectsScaling);
}

QPainterPath ECLongShadowFilter::shadowPath(const QPainterPath& outline, double effectsScaling) const
{
    // With the default 45 degrees and length 60 at scaling 1, the offset is about (42.4, 42.4). A
    // zero offset sweeps nothing, so the outline is returned as it is.
    const QPointF d = vector(effectsScaling);
    if (outline.isEmpty() || d.isNull())
        return outline;
    // The sweep of a region along a segment: the region at both ends plus every edge's
    // swept quadrilateral. Quads get one orientation so that winding fill unites them.
    QPainterPath quads;
    quads.setFillRule(Qt::WindingFill);
    // Curves arrive here flattened to line segments, so each pair of neighbouring points is one
    // straight edge to sweep.
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        for (int i = 0; i + 1 < polygon.size(); ++i) {
            QPolygonF quad { polygon.at(i), polygon.at(i + 1), polygon.at(i + 1) + d, polygon.at(i) + d };
            const double area = signedArea(quad);
            // An edge parallel to the sweep direction gives a quad with no area, which adds
            // nothing to the region.
            if (std::abs(area) < 1e-9)
                continue;
            // Two overlapping quads of opposite direction would sum to winding number 0 and leave
            // a hole, so negative ones are turned round.
            if (area < 0)
                std::reverse(quad.begin(), quad.end());
            quads.addPolygon(quad);
            quads.closeSubpath();
        }
    }
    return quads.united(outline).united(outline.translated(d));
}

QVariantList ECLongShadowFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                           descriptionIdentifier(QStringLiteral("color")), 900, QStringLiteral("color"),
                                           localized(QStringLiteral("_Filter_Color")));
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("angle")), 890,
        QStringLiteral("angle"), localized(QStringLiteral("_Effect_Angle")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 360.0 } });
    // The slider stops at 1000 although setLength accepts up to 10000, so longer shadows can be
    // set from code or data but not dragged to.
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("length")), 880,
        QStringLiteral("length"), localized(QStringLiteral("_Effect_Length")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 1000.0 } });
    return list;
}

void ECLongShadowFilter::drawBeforeFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    painter->fillPath(shadowPath(context.outline, context.effectsScaling), m_color);
}

QRectF ECLongShadowFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    // Every intermediate position of the sweep lies between the start and end rectangles, so
    // uniting those two covers the whole shadow.
    return outlineBounds.united(outlineBounds.translated(vector(context.effectsScaling)));
}
