// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECColorsContainer.h"

#include "core/model/ECAttachStep.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECLogging.h"

#include <cmath>

// Keeps a list of colours and finds them by identifier or by component values, using two hash
// indexes that are built at the first lookup. The list changes in insertColorRaw and takeColorRaw
// alone, which keep parent, list and indexes in step and announce the change. The calls that add
// or remove a colour wrap these two in an ECAttachStep, so that undo and redo replay the same raw
// moves. A colour edited while listed must report its old key, or the index would keep it under a
// stale one. Clean-up drops generated colours that no slot points at, unless it is suspended.
ECColorsContainer::ECColorsContainer(ECObjectsContainer* objectsContainer)
    : QObject(objectsContainer)
    , m_objectsContainer(objectsContainer)
{
}

ECColorsContainer::~ECColorsContainer() = default;

QUndoStack* ECColorsContainer::undoManager() const
{
    return m_objectsContainer ? m_objectsContainer->undoManager() : nullptr;
}

ECColorsContainer::ComponentsKey ECColorsContainer::componentsKeyOf(const ECColor* color)
{
    // Values are told apart in sixteen bits a component, as a platform colour holds them: a
    // colour that went through one (a gradient stop, a file, a copy) is still the same colour.
    // Adding zero turns -0 into +0, which compare equal.
    const auto step = [](float value) { return float(std::round(double(value) * 65535.0) / 65535.0) + 0.0f; };
    // For example 0.5 gives 32767.5, rounds to 32768 and becomes about 0.500008; a component read
    // back as 32768/65535 lands on the same step, so both give one key.
    return { step(color->r()), step(color->g()), step(color->b()), step(color->a()) };
}

ECColor* ECColorsContainer::firstInListOrder(const Bucket& candidates) const
{
    // The usual case, which spares the walk through the whole list.
    if (candidates.isSingle())
        return candidates.first();
    // Rare (duplicates): the one earliest in the list, as a scan of the list would find.
    for (ECColor* color : m_colors) {
        // Walking the list and not the bucket is what gives list order: buckets are in the order
        // in which colours were filed, which edits and undo can change.
        if (candidates.contains(color))
            return color;
    }
    return candidates.first();
}

void ECColorsContainer::ensureIndexed() const
{
    if (m_indexed)
        return;
    // Set before the loop, since indexColor returns at once while the flag is false.
    m_indexed = true;
    m_colorsByIdentifier.reserve(m_colors.size());
    m_colorsByComponents.reserve(m_colors.size());
    for (ECColor* color : m_colors)
        const_cast<ECColorsContainer*>(this)->indexColor(color);
}

ECColor* ECColorsContainer::colorWithUniqueIdentifier(const QString& identifier) const
{
    ensureIndexed();
    const auto it = m_colorsByIdentifier.constFind(ECIdentifier(identifier));
    return it == m_colorsByIdentifier.constEnd() ? nullptr : firstInListOrder(*it);
}

ECColor* ECColorsContainer::colorMatchingOrAdding(float r, float g, float b, float a)
{
    // The probe takes the values as a stored colour would, so its key is comparable; if nothing
    // matches, the probe itself becomes the new colour.
    auto* probe = new ECColor(nullptr);
    probe->setComponentsRaw(r, g, b, a);
    ensureIndexed();
    const auto it = m_colorsByComponents.constFind(componentsKeyOf(probe));
    if (it != m_colorsByComponents.constEnd() && !it->isEmpty()) {
        delete probe;
        return firstInListOrder(*it);
    }
    // A colour that comes with an object is part of that object's change: no step of its own
    // in the Edit menu, but undoing the change takes it out again, so that the document is
    // as it was before (the step keeps it for redo).
    probe->m_container = this;
    // Remembered so that redo puts the colour back at the same place.
    const int index = int(m_colors.size());
    insertColorRaw(probe, index);
    // The undo step can outlive this container; the guarded pointer then turns undo and redo into
    // no-ops.
    QPointer<ECColorsContainer> self = this;
    ECAttachStep::record(
        undoManager(), probe, QString(),
        [self, probe] {
            if (self)
                self->takeColorRaw(probe);
        },
        [self, probe, index] {
            if (self)
                self->insertColorRaw(probe, index);
        });
    return probe;
}

void ECColorsContainer::indexColor(ECColor* color)
{
    // Before the first lookup nothing is filed; ensureIndexed later picks up the whole list.
    if (!m_indexed)
        return;
    Bucket& byIdentifier = m_colorsByIdentifier[color->identifierKey()];
    if (!byIdentifier.contains(color))
        byIdentifier.append(color);
    Bucket& byComponents = m_colorsByComponents[componentsKeyOf(color)];
    if (!byComponents.contains(color))
        byComponents.append(color);
}

namespace {

// Tells whether the colour was filed under the key. Emptied buckets are erased, so that a key
// found in the index has at least one colour for firstInListOrder to return.
template <class Key, class Bucket> bool removeFromIndex(QHash<Key, Bucket>& index, const Key& key, ECColor* color)
{
    const auto it = index.find(key);
    if (it == index.end() || !it->removeOne(color))
        return false;
    if (it->isEmpty())
        index.erase(it);
    return true;
}

} // namespace

void ECColorsContainer::unindexColor(ECColor* color)
{
    if (!m_indexed)
        return;
    // Both keys are computed from the colour's present values, so these must still be the ones it
    // was filed under.
    removeFromIndex(m_colorsByIdentifier, color->identifierKey(), color);
    removeFromIndex(m_colorsByComponents, componentsKeyOf(color), color);
}

// Runs after the colour has taken its new values: old finds the former bucket, and the new key is
// computed from the colour.
void ECColorsContainer::colorComponentsDidChange(ECColor* color, const ComponentsKey& old)
{
    // Colours taken out (kept by an undo step) still name this container: only listed ones
    // are indexed.
    if (m_indexed && removeFromIndex(m_colorsByComponents, old, color))
        m_colorsByComponents[componentsKeyOf(color)].append(color);
}

void ECColorsContainer::colorIdentifierDidChange(ECColor* color, const ECIdentifier& old)
{
    if (m_indexed && removeFromIndex(m_colorsByIdentifier, old, color))
        m_colorsByIdentifier[color->identifierKey()].append(color);
}

void ECColorsContainer::insertColorRaw(ECColor* color, int index)
{
    color->setParent(this);
    color->m_container = this;
    // The clamp lets an undo step use a remembered index on a list that has since become shorter:
    // index 5 with three colours left appends at 3.
    m_colors.insert(std::clamp<qsizetype>(index, 0, m_colors.size()), color);
    indexColor(color);
    announceColorsChanged();
}

// Leaves the colour without a parent, so the caller or its undo step must look after it. A colour
// that is not listed is left as it is, and nothing is announced.
void ECColorsContainer::takeColorRaw(ECColor* color)
{
    if (m_colors.removeOne(color)) {
        unindexColor(color);
        color->setParent(nullptr);
        announceColorsChanged();
    }
}

// Keeps the first generated colour of each key and moves the slots of later equal ones to it.
// User-created colours are neither merged nor used as a target: with generated red, user red,
// generated red, the third goes into the first and the second stays. No undo step is recorded.
void ECColorsContainer::mergeEqualGeneratedColorsRaw()
{
    QHash<ComponentsKey, ECColor*> first;
    QList<ECColor*> merged;
    for (ECColor* color : std::as_const(m_colors)) {
        if (color->isUserCreated())
            continue;
        const ComponentsKey key = componentsKeyOf(color);
        ECColor* keep = first.value(key);
        if (!keep) {
            first.insert(key, color);
            continue;
        }
        for (ECColorSlot* slot : color->colorSlots())
            slot->attachToContainerColorRaw(keep);
        // Only collected here, as taking it out now would change the list being walked.
        merged.append(color);
    }
    for (ECColor* color : std::as_const(merged)) {
        takeColorRaw(color);
        delete color;
    }
}

void ECColorsContainer::announceColorsChanged() { emit valueChanged(QStringLiteral("colors")); }

ECColor* ECColorsContainer::newColor()
{
    auto* color = new ECColor(this);
    // Set before the colour is listed, so that clean-up and merging pass it over from the start.
    color->m_isUserCreated = true;
    addColor(color);
    return color;
}

void ECColorsContainer::addColor(ECColor* color)
{
    if (!color || m_colors.contains(color))
        return;
    const int index = int(m_colors.size());
    insertColorRaw(color, index);
    QPointer<ECColorsContainer> self = this;
    ECAttachStep::record(
        undoManager(), color, tr("Add Color"),
        [self, color] {
            if (self)
                self->takeColorRaw(color);
        },
        [self, color, index] {
            if (self)
                self->insertColorRaw(color, index);
        });
}

void ECColorsContainer::removeColor(ECColor* color)
{
    // Taken before the removal, so that undo can restore the old place.
    const int index = int(m_colors.indexOf(color));
    if (index < 0)
        return;
    if (usageCount(color) > 0) {
        // Still used by objects: it leaves the user's palette but stays for the objects.
        color->setIsUserCreated(false);
        return;
    }
    takeColorRaw(color);
    QPointer<ECColorsContainer> self = this;
    ECAttachStep::record(
        undoManager(), color, tr("Remove Color"),
        [self, color, index] {
            if (self)
                self->insertColorRaw(color, index);
        },
        [self, color] {
            if (self)
                self->takeColorRaw(color);
        });
}

int ECColorsContainer::usageCount(const ECColor* color) { return color ? int(color->colorSlots().size()) : 0; }

namespace {

QList<ECColor*> sortedBy(QList<ECColor*> colors, const std::function<double(const ECColor*)>& key, bool descending)
{
    // The sort is stable, so colours with equal keys keep their list order.
    std::stable_sort(colors.begin(), colors.end(), [&](const ECColor* a, const ECColor* b) {
        return descending ? key(a) > key(b) : key(a) < key(b);
    });
    return colors;
}

double hueOf(const ECColor* color)
{
    float h, s, v, a;
    color->platformColor().getHsvF(&h, &s, &v, &a);
    // Qt reports a hue of -1 for greys; they are sorted at 0, together with pure red.
    return h < 0 ? 0.0 : double(h);
}

} // namespace

QList<ECColor*> ECColorsContainer::colorsSortedByUsage() const
{
    return sortedBy(
        m_colors, [](const ECColor* c) { return double(usageCount(c)); }, true);
}

QList<ECColor*> ECColorsContainer::autogeneratedColorsSortedByUsage() const
{
    QList<ECColor*> colors;
    for (ECColor* color : colorsSortedByUsage()) {
        if (!color->isUserCreated())
            colors.append(color);
    }
    return colors;
}

QList<ECColor*> ECColorsContainer::userCreatedColorsSortedByUsage() const
{
    QList<ECColor*> colors;
    for (ECColor* color : colorsSortedByUsage()) {
        if (color->isUserCreated())
            colors.append(color);
    }
    return colors;
}

QList<ECColor*> ECColorsContainer::colorsSortedByHue() const { return sortedBy(m_colors, hueOf, false); }

QList<ECColor*> ECColorsContainer::colorsSortedBySaturation() const
{
    return sortedBy(
        m_colors, [](const ECColor* c) { return double(c->platformColor().hsvSaturationF()); }, false);
}

QList<ECColor*> ECColorsContainer::colorsSortedByLightness() const
{
    return sortedBy(
        m_colors, [](const ECColor* c) { return double(c->platformColor().lightnessF()); }, false);
}

// Suspensions nest: after two of them the first resume goes from 2 to 1 and cleans nothing, the
// second reaches 0 and may clean. The count stays at zero if there are more resumes than
// suspensions.
void ECColorsContainer::resumeCleaningUpColorsAndCleanUpIfSuspendCountIsZero(bool cleanUpNow)
{
    if (m_suspendCount > 0)
        --m_suspendCount;
    if (cleanUpNow && m_suspendCount == 0)
        cleanUp();
}

void ECColorsContainer::cleanUp()
{
    if (m_suspendCount > 0)
        return;
    // A copy, since removeColor takes entries out of m_colors during the loop.
    const QList<ECColor*> colors = m_colors;
    for (ECColor* color : colors) {
        if (!color->isUserCreated() && usageCount(color) == 0)
            removeColor(color);
    }
}

ECObjectsContainer* ECColorsContainer::objectsContainer() const { return m_objectsContainer.data(); }
