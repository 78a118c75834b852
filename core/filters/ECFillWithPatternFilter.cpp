// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithPatternFilter.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QBuffer>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Registers an image pattern fill when the library loads and paints it as a tiled brush that is
// scaled, turned and moved to the outline's corner. The pattern is a shared pointer that may be
// held by several filters and by undo steps at once, so changing it means swapping the pointer. A
// preset is known by its identifier, while an imported pattern has its tile saved as PNG data.
// Restoring and copying write the fields directly, past the undoable setters.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECFillWithPatternFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryFill;
    d.groupNameKey = QStringLiteral("_FilterGroup_Patterns");
    d.filterType = ECBaseFilter::FilterTypeMaskReplace;
    // The container is ignored: presets are offered in their own order until maximum is reached,
    // and the caller owns the filters.
    d.suggestions = [](const ECObjectsContainer*, int maximum) {
        QList<ECBaseFilter*> list;
        for (const auto& preset : ECPattern::allPatternPresets()) {
            if (list.size() >= maximum)
                break;
            auto* filter = new ECFillWithPatternFilter();
            filter->setCurrentPattern(preset);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECFillWithPatternFilter>(classDescription());

} // namespace

// value(0) gives a null pointer when there are no presets, which is why patternIdentifier,
// drawFill and archiveAdditionalData test m_pattern.
ECFillWithPatternFilter::ECFillWithPatternFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_pattern(ECPattern::allPatternPresets().value(0))
{
}

ECFillWithPatternFilter::~ECFillWithPatternFilter() = default;

QString ECFillWithPatternFilter::patternIdentifier() const { return m_pattern ? m_pattern->identifier() : QString(); }

void ECFillWithPatternFilter::setCurrentPattern(const std::shared_ptr<ECPattern>& pattern)
{
    // Patterns are compared by pointer, not by image, so choosing the one already held records no
    // undo step.
    if (!pattern || pattern == m_pattern)
        return;
    const std::shared_ptr<ECPattern> old = m_pattern;
    m_pattern = pattern;
    // An undo step can outlive the filter, so the closures hold a QPointer and do nothing once it
    // is gone. They set m_pattern directly, because calling this setter would record another step.
    // The captured shared pointers keep both patterns alive.
    QPointer<ECFillWithPatternFilter> self = this;
    ECUndo::record(
        undoManager(), localized(QStringLiteral("_ECFillWithPatternFilter_ChangePattern")),
        [self, old] {
            if (self) {
                self->m_pattern = old;
                self->didChangeValue(QStringLiteral("patternIdentifier"));
            }
        },
        [self, pattern] {
            if (self) {
                self->m_pattern = pattern;
                self->didChangeValue(QStringLiteral("patternIdentifier"));
            }
        });
    didChangeValue(QStringLiteral("patternIdentifier"));
}

void ECFillWithPatternFilter::setPatternIdentifier(const QString& identifier)
{
    if (auto preset = ECPattern::presetWithIdentifier(identifier))
        setCurrentPattern(preset);
}

void ECFillWithPatternFilter::setPatternScale(double scale)
{
    // The finite test comes first because clamp would let NaN through: NaN becomes 1.0, 0.01
    // becomes 0.05 and 50 becomes 20.
    setValueWithUndo("patternScale", m_scale, std::clamp(std::isfinite(scale) ? scale : 1.0, 0.05, 20.0));
}

void ECFillWithPatternFilter::setPatternRotation(double degrees)
{
    // fmod keeps the sign of its argument, so a negative rest is moved up one turn: 450 gives 90,
    // and -90 gives 270.
    double angle = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0;
    if (angle < 0)
        angle += 360.0;
    setValueWithUndo("patternRotation", m_rotation, angle);
}

QVariantList ECFillWithPatternFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << toolsModeEditDictionary(QStringLiteral("choosePattern"), 900, 4,
                                    QStringLiteral("_ECFillWithPatternFilter_Choose"));
    // The slider limits repeat the clamp in setPatternScale; change them together.
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("patternScale")), 890,
        QStringLiteral("patternScale"), localized(QStringLiteral("_ECFillWithPatternFilter_Scale")),
        { { ECValueDescriptionKeys::MinValue, 0.05 }, { ECValueDescriptionKeys::MaxValue, 20.0 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("patternRotation")), 880,
        QStringLiteral("patternRotation"), localized(QStringLiteral("_ECFillWithPatternFilter_Rotation")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 360.0 } });
    return list;
}

void ECFillWithPatternFilter::drawFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (!m_pattern || m_pattern->tile().isNull())
        return;
    QBrush brush(m_pattern->tile());
    const QPointF origin = context.outline.boundingRect().topLeft();
    // Qt applies the leftmost factor first: scale, then turn, then move. With scale 2, rotation 90
    // and origin (10, 20), the tile point (5, 0) goes to (10, 0), then (0, 10), then (10, 30).
    // Moving first would turn the tiles about the coordinate origin instead of the corner.
    brush.setTransform(QTransform::fromScale(m_scale, m_scale) * QTransform().rotate(m_rotation)
                       * QTransform::fromTranslate(origin.x(), origin.y()));
    painter->fillPath(context.outline, brush);
}

// The rotation is written only where set, so that documents without it keep their bytes.
void ECFillWithPatternFilter::archiveAdditionalData(QCborMap& map) const
{
    if (m_rotation != 0.0)
        map.insert(QStringLiteral("patternRotation"), m_rotation);
    // A preset is found again by its identifier, so only an imported tile needs its pixels stored.
    if (!m_pattern || m_pattern->isPreset())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_pattern->tile().save(&buffer, "PNG");
    map.insert(QStringLiteral("importedTile"), png);
}

bool ECFillWithPatternFilter::unarchiveAdditionalData(const QCborMap& map)
{
    const double rotation = map.value(QStringLiteral("patternRotation")).toDouble(0.0);
    // The field is set directly, with no undo step or notice. A missing key reads as 0, and values
    // outside the range are clamped, not wrapped: 400 becomes 360.
    m_rotation = std::isfinite(rotation) ? std::clamp(rotation, 0.0, 360.0) : 0.0;
    const QCborValue tile = map.value(QStringLiteral("importedTile"));
    // No tile means a preset was saved, so the current pattern stays.
    if (tile.isUndefined())
        return true;
    if (!tile.isByteArray())
        return false;
    QImage image;
    if (!image.loadFromData(tile.toByteArray(), "PNG"))
        return false;
    // The identifier was restored as a property before this data.
    auto pattern = ECPattern::patternWithImage(image, QString());
    if (!pattern)
        return false;
    // Reached only after the tile was decoded and accepted; each failure above leaves the previous
    // pattern in place.
    m_pattern = pattern;
    return true;
}

void ECFillWithPatternFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    if (auto* other = qobject_cast<const ECFillWithPatternFilter*>(&source)) {
        // Both filters then share one pattern object. An imported pattern could not be carried by
        // identifier, since setPatternIdentifier finds only presets.
        m_pattern = other->m_pattern;
        m_rotation = other->m_rotation;
    }
}
