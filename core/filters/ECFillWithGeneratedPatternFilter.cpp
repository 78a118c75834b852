// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithGeneratedPatternFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithGeneratedPatternFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Patterns");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        const auto pairs = ECFilterSuggestions::colorPairs(container, maximum);
        for (int i = 0; i < pairs.size(); ++i) {
            auto* filter = new ECFillWithGeneratedPatternFilter();
            filter->setGeneratedPattern(i % 4);
            filter->setForegroundColor(pairs.at(i).first);
            filter->setBackgroundColor(pairs.at(i).second);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECFillWithGeneratedPatternFilter>(classDescription());

QColor handleColor(const ECColorHandle* handle)
{
    ECColor* c = handle->color();
    return c ? c->platformColor() : QColor(Qt::black);
}

void setHandleColor(ECColorHandle* handle, const QColor& color)
{
    if (ECColor* c = handle->color())
        c->setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()), handle);
}

} // namespace

ECFillWithGeneratedPatternFilter::ECFillWithGeneratedPatternFilter(QObject* owner)
    : ECBaseFilter(owner), m_foreground(new ECColorHandle(nullptr, nullptr, this)), m_background(new ECColorHandle(nullptr, nullptr, this))
{
    setHandleColor(m_foreground, QColor(30, 30, 30));
    setHandleColor(m_background, QColor(245, 245, 245));
    for (ECColorHandle* handle : { m_foreground, m_background }) {
        connect(handle, &ECColorHandle::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("color"))
                didChangeValue(QStringLiteral("colors"));
        });
    }
}

ECFillWithGeneratedPatternFilter::~ECFillWithGeneratedPatternFilter() = default;

void ECFillWithGeneratedPatternFilter::setGeneratedPattern(int kind) { setValueWithUndo("generatedPattern", m_kind, std::clamp(kind, 0, 3)); }

void ECFillWithGeneratedPatternFilter::setSpacing(double spacing)
{
    setValueWithUndo("spacing", m_spacing, std::clamp(std::isfinite(spacing) ? spacing : 12.0, 2.0, 500.0));
}

void ECFillWithGeneratedPatternFilter::setThickness(double thickness)
{
    setValueWithUndo("thickness", m_thickness, std::clamp(std::isfinite(thickness) ? thickness : 0.5, 0.05, 0.95));
}

void ECFillWithGeneratedPatternFilter::setAngle(double degrees)
{
    setValueWithUndo("angle", m_angle, std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0);
}

QColor ECFillWithGeneratedPatternFilter::foregroundColor() const { return handleColor(m_foreground); }

void ECFillWithGeneratedPatternFilter::setForegroundColor(const QColor& color) { setHandleColor(m_foreground, color); }

QColor ECFillWithGeneratedPatternFilter::backgroundColor() const { return handleColor(m_background); }

void ECFillWithGeneratedPatternFilter::setBackgroundColor(const QColor& color) { setHandleColor(m_background, color); }

QVariantList ECFillWithGeneratedPatternFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(
        QStringLiteral("PopUpValueEditor"), descriptionIdentifier(QStringLiteral("generatedPattern")), 900, QStringLiteral("generatedPattern"),
        localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Kind")),
        { { QStringLiteral("PopUpMenuTitles"), QStringList { localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Stripes")),
                                                             localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Dots")),
                                                             localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Checks")),
                                                             localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Waves")) } },
          { QStringLiteral("PopUpMenuTags"), QVariantList { 0, 1, 2, 3 } } });
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"), descriptionIdentifier(QStringLiteral("foreground")), 890,
                                           QStringLiteral("foregroundColorHandle"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Foreground")));
    list << ECBaseObject::valueDescription(QStringLiteral("ColorHandleValueEditor"), descriptionIdentifier(QStringLiteral("background")), 880,
                                           QStringLiteral("backgroundColorHandle"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Background")));
    list << ECBaseObject::valueDescription(QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("spacing")), 870,
                                           QStringLiteral("spacing"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Spacing")),
                                           { { QStringLiteral("MinValue"), 2.0 }, { QStringLiteral("MaxValue"), 200.0 } });
    list << ECBaseObject::valueDescription(QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("thickness")), 860,
                                           QStringLiteral("thickness"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Thickness")),
                                           { { QStringLiteral("MinValue"), 0.05 }, { QStringLiteral("MaxValue"), 0.95 } });
    list << ECBaseObject::valueDescription(QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("angle")), 850,
                                           QStringLiteral("angle"), localized(QStringLiteral("_ECFillWithGeneratedPatternFilter_Angle")),
                                           { { QStringLiteral("MinValue"), 0.0 }, { QStringLiteral("MaxValue"), 360.0 } });
    return list;
}

void ECFillWithGeneratedPatternFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    const QRectF bounds = context.outline.boundingRect();
    if (bounds.isEmpty())
        return;
    painter->save();
    painter->fillPath(context.outline, backgroundColor());
    painter->setClipPath(context.outline, Qt::IntersectClip);
    // Geometry is laid out in a frame turned about the outline's centre, over a square that
    // covers the outline whatever the angle.
    const QPointF centre = bounds.center();
    const double reach = std::hypot(bounds.width(), bounds.height()) / 2.0 + m_spacing;
    painter->translate(centre);
    painter->rotate(m_angle);
    const double period = m_spacing;
    const int count = int(std::ceil(reach / period));
    QPainterPath shapes;
    shapes.setFillRule(Qt::WindingFill);
    const double band = period * m_thickness;
    switch (m_kind) {
    case Dots:
        for (int row = -count; row <= count; ++row) {
            for (int column = -count; column <= count; ++column)
                shapes.addEllipse(QPointF(column * period, row * period), band / 2.0, band / 2.0);
        }
        break;
    case Checks:
        for (int row = -count; row <= count; ++row) {
            for (int column = -count; column <= count; ++column) {
                if ((row + column) % 2 == 0)
                    shapes.addRect(QRectF(column * period, row * period, period, period));
            }
        }
        break;
    case Waves: {
        for (int row = -count; row <= count; ++row) {
            QPainterPath wave;
            const double y = row * period;
            wave.moveTo(-reach, y);
            for (double x = -reach; x < reach; x += period) {
                wave.cubicTo(x + period * 0.25, y - period * 0.35, x + period * 0.25, y - period * 0.35, x + period * 0.5, y);
                wave.cubicTo(x + period * 0.75, y + period * 0.35, x + period * 0.75, y + period * 0.35, x + period, y);
            }
            QPainterPathStroker stroker;
            stroker.setWidth(band);
            shapes.addPath(stroker.createStroke(wave));
        }
        break;
    }
    default:
        for (int row = -count; row <= count; ++row)
            shapes.addRect(QRectF(-reach, row * period, 2 * reach, band));
        break;
    }
    painter->fillPath(shapes, foregroundColor());
    painter->restore();
}

void ECFillWithGeneratedPatternFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    if (auto* other = qobject_cast<const ECFillWithGeneratedPatternFilter*>(&source)) {
        if (ECColor* c = other->m_foreground->color())
            m_foreground->setColor(c);
        if (ECColor* c = other->m_background->color())
            m_background->setColor(c);
    }
}
