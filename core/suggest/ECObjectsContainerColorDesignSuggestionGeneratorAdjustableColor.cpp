// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/KTColorHelper.h"

#include <QMetaProperty>

#include <algorithm>
#include <cmath>

namespace {

// Carries a cluster's replacement colour into the artboard an adjustable colour is bound to. A new
// replacement is stored first, then writeIntoBoundContainer() walks the cluster's members, derives
// each one's colour from its hue, saturation and value offsets, and writes it either to a colour
// of the artboard's colours container or to a plain colour property found by position. The signals
// go out last, so listeners meet an artboard that is already recoloured. The cluster and the plain
// colour list are shared and constant; the replacement, the randomize flag and the bound artboard
// belong to each adjustable colour.
ECColor* freeColor(const QColor& color)
{
    auto* c = new ECColor();
    c->setFromPlatformColor(color);
    return c;
}

// Alpha counts too, so a replacement that differs from the representative only in opacity is not
// the same colour. The tolerance is below one step of a 16-bit channel, about 0.000015.
bool sameColor(const QColor& a, const QColor& b)
{
    return std::abs(a.redF() - b.redF()) < 1e-6 && std::abs(a.greenF() - b.greenF()) < 1e-6
        && std::abs(a.blueF() - b.blueF()) < 1e-6 && std::abs(a.alphaF() - b.alphaF()) < 1e-6;
}

} // namespace

QList<QObject*> ECColorDesignPlainColor::colourPartsOf(QObject* filter)
{
    QList<QObject*> parts;
    for (QObject* child : filter->findChildren<QObject*>()) {
        const QMetaObject* meta = child->metaObject();
        // Starting at propertyOffset() looks only at properties that the child's own class
        // declares, not at inherited ones.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.typeId() == QMetaType::QColor && property.isStored() && property.isWritable()) {
                parts.append(child);
                // A child with several colour properties is listed once, because partIndex counts
                // objects and not properties.
                break;
            }
        }
    }
    return parts;
}

QColor ECColorDesignCluster::memberColor(const Member& member, const QColor& adjusted) const
{
    // The untouched representative gives back the stored colour exactly; a trip through HSV could
    // round it, and clamping could flatten it.
    if (sameColor(adjusted, representative))
        return member.original;
    float h = 0, s = 0, v = 0;
    KTColorHelper::convertRGBtoHSV(float(adjusted.redF()), float(adjusted.greenF()), float(adjusted.blueF()), h, s, v);
    float hue = h + member.hueOffset;
    // Wraps the hue into 0..1 in both directions: 0.95 + 0.1 = 1.05 becomes 0.05, and 0.05 - 0.1 =
    // -0.05 becomes 0.95.
    hue -= std::floor(hue);
    // Saturation and value have ends and are clamped, not wrapped. Members pushed past an end
    // become equal there, but the stored offsets stay, so a later replacement spreads them again.
    const float saturation = std::clamp(s + member.saturationOffset, 0.0f, 1.0f);
    const float value = std::clamp(v + member.valueOffset, 0.0f, 1.0f);
    float r = 0, g = 0, b = 0;
    KTColorHelper::convertHSVtoRGB(hue, saturation, value, r, g, b);
    // Opacity stays the member's own; the alpha of the replacement is not passed on.
    QColor result = QColor::fromRgbF(r, g, b, member.original.alphaF());
    return result;
}

std::array<float, 4> ECColorDesignCluster::memberComponents(const Member& member, const QColor& adjusted) const
{
    // Returns the stored floats instead of the QColor, which may hold them less precisely.
    if (sameColor(adjusted, representative))
        return member.components;
    const QColor color = memberColor(member, adjusted);
    return { float(color.redF()), float(color.greenF()), float(color.blueF()), member.components[3] };
}

QObject* ECColorDesignPlainColor::holderIn(ECObjectsContainer* container, const QList<ECBaseObject*>& objects) const
{
    if (!container)
        return nullptr;
    QObject* holder = nullptr;
    if (objectIndex < 0) {
        holder = container;
    } else {
        // The artboard may hold fewer objects than when the position was recorded; the place then
        // counts as not found.
        if (objectIndex >= objects.size())
            return nullptr;
        const QList<ECBaseFilter*> filters = objects.at(objectIndex)->filters();
        if (filterIndex < 0 || filterIndex >= filters.size())
            return nullptr;
        holder = filters.at(filterIndex);
        if (partIndex >= 0) {
            const QList<QObject*> parts = colourPartsOf(holder);
            holder = partIndex < parts.size() ? parts.at(partIndex) : nullptr;
        }
    }
    // The artboard may have changed since it was read: never write into another kind.
    if (!holder || QString::fromLatin1(holder->metaObject()->className()) != className)
        return nullptr;
    return holder;
}

// An invalid QColor means that the place was not found, which keeps it apart from a real black.
QColor ECColorDesignPlainColor::valueIn(ECObjectsContainer* container, const QList<ECBaseObject*>& objects) const
{
    QObject* holder = holderIn(container, objects);
    return holder ? holder->property(property.constData()).value<QColor>() : QColor();
}

void ECColorDesignPlainColor::write(ECObjectsContainer* container, const QList<ECBaseObject*>& objects,
                                    const QColor& color) const
{
    if (QObject* holder = holderIn(container, objects))
        holder->setProperty(property.constData(), color);
}

ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::
    ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor(std::shared_ptr<const ECColorDesignCluster> cluster,
                                                                    PlainColors plainColors, QObject* parent)
    : QObject(parent)
    , m_cluster(std::move(cluster))
    , m_plainColors(std::move(plainColors))
{
    // Both colours start as the representative, so binding before any change writes the members'
    // original colours. Without a cluster they are black and nothing is ever written.
    const QColor representative = m_cluster ? m_cluster->representative : QColor(Qt::black);
    m_original = freeColor(representative);
    m_original->setParent(this);
    m_adjusted = freeColor(representative);
    m_adjusted->setParent(this);
}

ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::
    ~ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor()
    = default;

// The old copy is deleted, so a pointer got earlier from originalRandomizedColor() is dead after
// this call. The signal is sent for null as well.
void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::setOriginalRandomizedColor(const ECColor* color)
{
    delete m_originalRandomized;
    m_originalRandomized = nullptr;
    if (color) {
        m_originalRandomized = color->copy();
        m_originalRandomized->setParent(this);
    }
    emit valueChanged(QStringLiteral("originalRandomizedColor"));
}

void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::setShouldRandomizeAdjustedColor(bool flag)
{
    // An unchanged flag sends no signal, so a listener that sets the same value again cannot start
    // a loop.
    if (m_shouldRandomize == flag)
        return;
    m_shouldRandomize = flag;
    emit valueChanged(QStringLiteral("shouldRandomizeAdjustedColor"));
}

int ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::usageCount() const
{
    return m_cluster ? m_cluster->usageCount : 0;
}

QColor ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::adjustedPlatformColor() const
{
    return m_adjusted->platformColor();
}

void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::setAdjustedColorQuietly(const QColor& color)
{
    // The ECColor is changed in place, so pointers handed out by adjustedColor() stay valid.
    m_adjusted->setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
    writeIntoBoundContainer();
    emit valueChanged(QStringLiteral("adjustedColor"));
}

void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::setAdjustedAndSimilarColor(float r, float g,
                                                                                                 float b, float a)
{
    setAdjustedColorQuietly(QColor::fromRgbF(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f),
                                             std::clamp(b, 0.0f, 1.0f), std::clamp(a, 0.0f, 1.0f)));
    emit adjustedColorChangedByUser();
}

void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::findAndSetAdjustedColorInObjectsContainer(
    ECObjectsContainer* container)
{
    // An artboard bound before keeps the colours last written to it, but later changes no longer
    // reach it.
    m_bound = container;
    writeIntoBoundContainer();
}

void ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::writeIntoBoundContainer() const
{
    if (!m_bound || !m_cluster)
        return;
    const QColor adjusted = m_adjusted->platformColor();
    ECColorsContainer* colors = m_bound->colorsContainer();
    QList<ECBaseObject*> objects; // listed at the first plain colour, once
    bool listed = false;
    for (const ECColorDesignCluster::Member& member : m_cluster->members) {
        // A member lives in one of two places: a filled identifier names a colour of the
        // container, otherwise the index points into the plain colours. A target that is not found
        // is skipped and the rest are still written.
        if (!member.colorIdentifier.isEmpty()) {
            const std::array<float, 4> c = m_cluster->memberComponents(member, adjusted);
            if (ECColor* target = colors ? colors->colorWithUniqueIdentifier(member.colorIdentifier) : nullptr)
                target->setR(c[0], c[1], c[2], c[3]);
        } else if (m_plainColors && member.plainColorIndex >= 0 && member.plainColorIndex < m_plainColors->size()) {
            if (!listed) {
                objects = m_bound->allObjectsIncludingSubObjects();
                listed = true;
            }
            m_plainColors->at(member.plainColorIndex).write(m_bound, objects, m_cluster->memberColor(member, adjusted));
        }
    }
}

ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor*
ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor::copy(QObject* parent) const
{
    // The twin shares the constant cluster and plain colours but owns its ECColor objects. It is
    // left unbound, so changing it recolours nothing until it is bound itself.
    auto* twin = new ECObjectsContainerColorDesignSuggestionGeneratorAdjustableColor(m_cluster, m_plainColors, parent);
    twin->m_adjusted->setFromPlatformColor(m_adjusted->platformColor());
    if (m_originalRandomized) {
        twin->m_originalRandomized = m_originalRandomized->copy();
        twin->m_originalRandomized->setParent(twin);
    }
    twin->m_shouldRandomize = m_shouldRandomize;
    return twin;
}
