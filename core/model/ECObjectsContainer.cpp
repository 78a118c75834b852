// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerBatches.h"

#include "core/archive/ECDocumentLimits.h"

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectPlacementHost.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/ECPropertyUndo.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/support/ECLogging.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

// Keeps an artboard's tree of objects and groups with its labels, guides, grid and settings, and
// records edits for undo. Structural edits note the object's Slot, move it with raw functions that
// announce but record nothing, then record a step leading between the old and new slots. Object
// notices pass through announceObjects and notifyChanged, which send at once or, between
// beginAlteringObjectStructure and endAlteringObjectStructure, gather until the outermost end.
// Plain settings go through setValueWithUndo. The counter m_magic rises with recorded changes, and
// Batch compares it to tell whether anything happened.
const QString ECObjectsContainer::didRemoveEmbeddedDocumentObjectNotificationName
    = QStringLiteral("ECObjectsContainerDidRemoveEmbeddedDocumentObjectNotificationName");

namespace {

// Where an object sits: its container (may be null for a free group's member), its group
// (null at top level) and its index. A detached object has no slot.
struct Slot {
    // Undo steps hold on to slots, so these pointers are weak: one whose target has been deleted
    // reads as null instead of dangling.
    QPointer<ECObjectsContainer> container;
    QPointer<ECGroupObject> group;
    // Position in the group's members or in the artboard's own list, counted from 0 at the back.
    int index = -1;
    bool attached = false;
};

// Climbs the QObject parents through nested groups up to the artboard. A parent that is neither a
// group nor an artboard ends the climb with null, as does the top of a free group, so null means
// the object is in no artboard. Null input gives null too.
ECObjectsContainer* owningContainer(const QObject* object)
{
    for (QObject* p = object ? object->parent() : nullptr; p; p = p->parent()) {
        if (auto* container = qobject_cast<ECObjectsContainer*>(p))
            return container;
        if (!qobject_cast<ECGroupObject*>(p))
            return nullptr;
    }
    return nullptr;
}

// Whether the object sits in a group or an artboard, without looking for its index.
bool isAttached(const ECBaseObject* object)
{
    return object && (object->enclosingGroupObject() || qobject_cast<ECObjectsContainer*>(object->parent()));
}

// Searched from the back: an object just added is found at once, not after a walk of a list
// that may hold hundreds of thousands of imported paths. Each object is listed once.
Slot slotOf(ECBaseObject* object)
{
    Slot slot;
    if (!object)
        return slot;
    // A member's slot names its direct group, while the container is whatever lies above the
    // outermost group and may be null.
    if (ECGroupObject* group = object->enclosingGroupObject()) {
        slot.group = group;
        slot.container = owningContainer(object);
        slot.index = int(group->subObjects().lastIndexOf(object));
        slot.attached = true;
    } else if (auto* container = qobject_cast<ECObjectsContainer*>(object->parent())) {
        slot.container = container;
        slot.index = int(container->objects().lastIndexOf(object));
        slot.attached = true;
    }
    return slot;
}

// Takes the object out of wherever it sits, with notices but no undo step. unplaceObjectRaw
// handles group members as well as top-level objects, so the second branch is left for members of
// a group that has no artboard.
void detach(ECBaseObject* object)
{
    const Slot slot = slotOf(object);
    if (!slot.attached)
        return;
    if (slot.container) {
        slot.container->unplaceObjectRaw(object);
    } else if (slot.group) {
        slot.group->takeSubObjectRaw(object);
        slot.group->didChangeValue(QStringLiteral("subObjects"));
    }
}

// Puts the object at a slot noted earlier; the undo and redo actions of recordStructureChange run
// this. An unattached slot is ignored here, and those actions call detach for that case instead.
void attach(ECBaseObject* object, const Slot& slot)
{
    if (!object || !slot.attached)
        return;
    // Back to another place in the same list, as after a change of order: a move. Taking it
    // out and putting it back would tell every view it was deleted and added, one by one.
    const Slot now = slotOf(object);
    if (now.attached && slot.container && now.container == slot.container && now.group == slot.group) {
        slot.container->moveObjectRaw(object, slot.index);
        return;
    }
    // Needed before placing, since placeObjectRaw inserts without looking whether the object is
    // still listed somewhere else.
    detach(object);
    if (slot.container) {
        slot.container->placeObjectRaw(object, slot.group, slot.index);
    } else if (slot.group) {
        slot.group->insertSubObjectRaw(object, slot.index);
        slot.group->didChangeValue(QStringLiteral("subObjects"));
    }
}

// The last object created of each kind, for "copy properties from the recent similar object".
QHash<QString, QPointer<ECBaseObject>>& recentObjectsByKind()
{
    // One table for the whole process, shared by its artboards. The pointers are weak, so
    // remembering an object does not keep it alive and a deleted one reads back as null.
    static QHash<QString, QPointer<ECBaseObject>> recent;
    return recent;
}

} // namespace

// An artboard starts with a random identifier and a colours container of its own, to which
// placeObjectRaw points the colours of arriving objects.
ECObjectsContainer::ECObjectsContainer(ECDocument* document)
    : m_document(document)
    , m_uniqueIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_colorsContainer(new ECColorsContainer(this))
{
}

ECObjectsContainer::~ECObjectsContainer() = default;

void ECObjectsContainer::teardown()
{
    for (ECBaseObject* object : std::as_const(m_objects))
        object->teardown();
}

void ECObjectsContainer::setDocument(ECDocument* document) { m_document = document; }

// Null without a document, as in a container fresh from copy(). Changes are still made then, with
// a null stack handed to the recorders.
QUndoStack* ECObjectsContainer::undoManager() const { return m_document ? m_document->undoManager() : nullptr; }

// Writes a field, records its old and new values under the key and announces the change, or does
// nothing when the value is equal. The field is written first, so listeners read the new value.
// The result tells callers whether to send signals for values derived from the field, as setSize
// does.
template <class T> bool ECObjectsContainer::setValueWithUndo(const char* key, T& member, const T& value)
{
    if (member == value)
        return false;
    const QVariant oldValue = QVariant::fromValue(member);
    member = value;
    ECPropertyUndo::record(undoManager(), this, QString::fromLatin1(key), oldValue, QVariant::fromValue(value));
    didChangeValue(QString::fromLatin1(key));
    return true;
}

// Passes the document an empty object list, since the artboard itself changed and not an object in
// it. Unlike notifyChanged, this does not wait for an open batch: the signal goes out at once.
void ECObjectsContainer::didChangeValue(const QString& key)
{
    ++m_magic;
    emit valueChanged(key);
    if (m_document)
        m_document->objectsDidChange(this, {}, true);
}

void ECObjectsContainer::setUniqueIdentifier(const QString& identifier)
{
    setValueWithUndo("uniqueIdentifier", m_uniqueIdentifier, identifier);
}

void ECObjectsContainer::setTitle(const QString& title) { setValueWithUndo("title", m_title, title); }

QString ECObjectsContainer::userReadableTitleOrPlaceholderInDocument(const ECDocument* document) const
{
    if (!m_title.trimmed().isEmpty())
        return m_title;
    // The number is the place in the document counted from 1, so index 2 reads "Artboard 3" and
    // the name shifts when artboards are reordered. An artboard the document does not list gets no
    // number. The cast is needed because the list holds non-const pointers; the search only
    // compares them.
    const int index = document ? int(document->objectsContainers().indexOf(const_cast<ECObjectsContainer*>(this))) : -1;
    return index >= 0 ? tr("Artboard %1").arg(index + 1) : tr("Artboard");
}

void ECObjectsContainer::setSize(const QSizeF& size)
{
    // Checked before the clamp because std::clamp lets NaN through. Finite sides are pulled into 1
    // to 100000, so 0 x 250000 is stored as 1 x 100000.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    const QSizeF clamped(std::clamp(size.width(), 1.0, 100000.0), std::clamp(size.height(), 1.0, 100000.0));
    // Both signals go out even if just one side changed, and none when the clamped size equals the
    // present one.
    if (setValueWithUndo("size", m_size, clamped)) {
        emit valueChanged(QStringLiteral("width"));
        emit valueChanged(QStringLiteral("height"));
    }
}

void ECObjectsContainer::setPosition(const QPointF& position)
{
    if (std::isfinite(position.x()) && std::isfinite(position.y()))
        setValueWithUndo("position", m_position, position);
}

// Moves the content so that its bounds start at the spacing, then sizes the artboard around it.
// With bounds at (10, 20) measuring 100 x 50 and a spacing of 5, the objects move by (-5, -15) and
// the size becomes 110 x 60. Without any object of some extent nothing changes.
void ECObjectsContainer::sizeToFitWithBorderSpacing(double spacing)
{
    QRectF bounds;
    for (ECBaseObject* object : std::as_const(m_objects)) {
        const QRectF rect = object->transformedBoundingRect();
        // A rectangle is passed over when both its width and its height are zero; one with a width
        // but no height still counts.
        if (rect.isEmpty() && rect.isNull())
            continue;
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    if (bounds.isNull())
        return;
    // A negative spacing counts as 0, so the artboard does not cut into the content.
    spacing = std::max(0.0, spacing);
    const QPointF delta(spacing - bounds.left(), spacing - bounds.top());
    // Object notices that arrive while the content moves are gathered and sent as one at the
    // matching end.
    beginAlteringObjectStructure();
    if (!delta.isNull()) {
        for (ECBaseObject* object : std::as_const(m_objects))
            object->moveByDelta(delta);
    }
    setSize(QSizeF(std::ceil(bounds.width() + 2 * spacing), std::ceil(bounds.height() + 2 * spacing)));
    endAlteringObjectStructure();
}

QVariantList ECObjectsContainer::allSizeSuggestionDictionaries()
{
    auto entry = [](const QString& name, double w, double h) {
        return QVariantMap { { QStringLiteral("name"), name },
                             { QStringLiteral("width"), w },
                             { QStringLiteral("height"), h } };
    };
    // Separators carry a name but no width or height, so a reader of the list must tell them apart
    // before asking for a size.
    const QVariantMap separator { { QStringLiteral("name"), QStringLiteral("----") } };
    return {
        entry(QStringLiteral("_SizeSuggestion_Square"), 500, 500),
        entry(QStringLiteral("_SizeSuggestion_Square"), 1024, 1024),
        entry(QStringLiteral("_SizeSuggestion_AppIcon"), 512, 512),
        separator,
        entry(QStringLiteral("_SizeSuggestion_SocialPost"), 1080, 1080),
        entry(QStringLiteral("_SizeSuggestion_SocialCover"), 1500, 500),
        entry(QStringLiteral("_SizeSuggestion_Banner"), 1200, 628),
        separator,
        entry(QStringLiteral("_SizeSuggestion_BusinessCard"), 252, 144),
        entry(QStringLiteral("_SizeSuggestion_A4Portrait"), 595, 842),
        entry(QStringLiteral("_SizeSuggestion_USLetter"), 612, 792),
        separator,
        entry(QStringLiteral("_SizeSuggestion_HD"), 1920, 1080),
    };
}

void ECObjectsContainer::setBackgroundColor(const QColor& color)
{
    setValueWithUndo("backgroundColor", m_backgroundColor, color);
}
void ECObjectsContainer::setShowRulers(bool flag) { setValueWithUndo("showRulers", m_showRulers, flag); }
void ECObjectsContainer::setShowRulerGuides(bool flag) { setValueWithUndo("showRulerGuides", m_showRulerGuides, flag); }
void ECObjectsContainer::setRulerGuideColor(const QColor& color)
{
    setValueWithUndo("rulerGuideColor", m_rulerGuideColor, color);
}
void ECObjectsContainer::setRulerOpacity(double opacity)
{
    // std::clamp lets NaN through, so it is refused first; finite values end up between 0 and 1.
    if (std::isfinite(opacity))
        setValueWithUndo("rulerOpacity", m_rulerOpacity, std::clamp(opacity, 0.0, 1.0));
}
void ECObjectsContainer::setSnappingEnabled(bool flag) { setValueWithUndo("snappingEnabled", m_snappingEnabled, flag); }
void ECObjectsContainer::setSnapToObjects(bool flag) { setValueWithUndo("snapToObjects", m_snapToObjects, flag); }
void ECObjectsContainer::setSnapToRulerGuides(bool flag)
{
    setValueWithUndo("snapToRulerGuides", m_snapToRulerGuides, flag);
}
void ECObjectsContainer::setSnapToObjectsContainerBounds(bool flag)
{
    setValueWithUndo("snapToObjectsContainerBounds", m_snapToBounds, flag);
}
void ECObjectsContainer::setSnapToGrid(bool flag) { setValueWithUndo("snapToGrid", m_snapToGrid, flag); }
void ECObjectsContainer::setClipsToBounds(bool flag) { setValueWithUndo("clipsToBounds", m_clipsToBounds, flag); }
void ECObjectsContainer::setLocked(bool flag) { setValueWithUndo("locked", m_locked, flag); }
void ECObjectsContainer::setEnabled(bool flag) { setValueWithUndo("enabled", m_enabled, flag); }

// Collapsing touches neither m_magic nor the undo stack and does not tell the document, so a batch
// in which only this changed leaves no undo step.
void ECObjectsContainer::setIsCollapsed(bool flag)
{
    if (m_isCollapsed == flag)
        return;
    m_isCollapsed = flag;
    emit valueChanged(QStringLiteral("isCollapsed"));
}

void ECObjectsContainer::setTintSelectionAndHighlightColorsAccordingToAssignedLabels(bool flag)
{
    setValueWithUndo("tintSelectionAndHighlightColorsAccordingToAssignedLabels", m_tintByLabels, flag);
}

// Swaps the grid object. Ownership follows the QObject parent: the grid in use is a child of the
// artboard, and the outgoing one loses that parent so that deleting the artboard does not take it
// along while a step may still bring it back.
void ECObjectsContainer::setGrid(QObject* grid)
{
    if (grid == m_grid)
        return;
    QObject* old = m_grid;
    if (old)
        old->setParent(nullptr);
    m_grid = grid;
    if (grid)
        grid->setParent(this);
    didChangeValue(QStringLiteral("grid"));
    // Weak pointers, since the step can outlive the artboard and either grid.
    QPointer<ECObjectsContainer> self = this;
    QPointer<QObject> oldGuard = old, newGuard = grid;
    // The same swap without recording, for replay: undo runs it from the new grid to the old, redo
    // from the old to the new.
    auto put = [self](QObject* from, QObject* to) {
        if (!self)
            return;
        if (from)
            from->setParent(nullptr);
        self->m_grid = to;
        if (to)
            to->setParent(self);
        self->didChangeValue(QStringLiteral("grid"));
    };
    // The step keeps whichever grid is out of the container alive.
    auto step = std::make_unique<ECAttachStep>(
        old, tr("Change Grid"), [put, oldGuard, newGuard] { put(newGuard, oldGuard); },
        [put, oldGuard, newGuard] { put(oldGuard, newGuard); });
    // The step above is given the old grid. This one has no actions and is there for the new grid,
    // which is the one left outside after an undo.
    auto keepNew = std::make_unique<ECAttachStep>(grid, QString(), nullptr, nullptr);
    ECUndo::record(undoManager(), std::move(step));
    ECUndo::record(undoManager(), std::move(keepNew));
}

// True for members of nested groups as well, because the owner is found by climbing from the
// object. The cost is the nesting depth, not a search of the list.
bool ECObjectsContainer::containsObject(const ECBaseObject* object) const
{
    return object && owningContainer(object) == this;
}

// Walks a freshly built list of the whole tree, so resolving many identifiers one at a time costs
// up to the size of the tree for each.
ECBaseObject* ECObjectsContainer::objectWithUniqueIdentifier(const QString& identifier) const
{
    const ECIdentifier key(identifier);
    for (ECBaseObject* object : allObjectsIncludingSubObjects()) {
        if (object->identifierKey() == key)
            return object;
    }
    return nullptr;
}

QList<ECBaseObject*> ECObjectsContainer::allObjectsIncludingSubObjects() const
{
    return collectAllObjectsAndSubObjectsFromObjects(m_objects);
}

// An object counts as locked when it or any group around it is locked, so an unlocked member of a
// locked group is left out. The artboard's own lock is not consulted.
QList<ECBaseObject*> ECObjectsContainer::allUnlockedObjectsIncludingSubObjects() const
{
    QList<ECBaseObject*> result;
    for (ECBaseObject* object : allObjectsIncludingSubObjects()) {
        bool locked = object->locked();
        for (ECGroupObject* group = object->enclosingGroupObject(); group && !locked;
             group = group->enclosingGroupObject())
            locked = group->locked();
        if (!locked)
            result.append(object);
    }
    return result;
}

// Lists each object once, a group followed by its members at all depths, and drops nulls. An
// object listed ahead of its group keeps the earlier place: with G holding m and n, the input m, G
// gives m, G, n.
QList<ECBaseObject*> ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(const QList<ECBaseObject*>& objects)
{
    QList<ECBaseObject*> all;
    // A set for the duplicate check: a scan of the list made this quadratic, and the canvas
    // asks for every object of the artboard on each step of a drag.
    QSet<const ECBaseObject*> seen;
    seen.reserve(objects.size());
    for (ECBaseObject* object : objects) {
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        all.append(object);
        if (auto* group = qobject_cast<ECGroupObject*>(object)) {
            for (ECBaseObject* sub : group->collectAllSubObjectsRecursively()) {
                if (!seen.contains(sub)) {
                    seen.insert(sub);
                    all.append(sub);
                }
            }
        }
    }
    return all;
}

// Reduces a list to the objects not covered by a listed group, in input order and without nulls or
// duplicates. With m inside G and x outside, the list m, G, x gives G, x. Any enclosing group
// counts, not just the direct one.
QList<ECBaseObject*> ECObjectsContainer::rootObjectsOfObjects(const QList<ECBaseObject*>& objects)
{
    // Sets, not scans of the lists: a copy of thousands of objects asked this quadratically.
    const QSet<const ECBaseObject*> listed(objects.cbegin(), objects.cend());
    QSet<const ECBaseObject*> taken;
    QList<ECBaseObject*> roots;
    for (ECBaseObject* object : objects) {
        if (!object || taken.contains(object))
            continue;
        bool inside = false;
        for (ECGroupObject* group : object->allEnclosingGroupObjects()) {
            if (listed.contains(group)) {
                inside = true;
                break;
            }
        }
        if (!inside) {
            taken.insert(object);
            roots.append(object);
        }
    }
    return roots;
}

// Puts an object at top level or into the given group, without recording undo. Callers must have
// taken it out of its former place, because nothing here removes it from another list. A top-level
// object becomes a QObject child of the artboard.
void ECObjectsContainer::placeObjectRaw(ECBaseObject* object, ECGroupObject* group, int index)
{
    if (!object)
        return;
    // Every colour handle that follows the object in announces a change of its object; they
    // are gathered into one notification with the placement's own. One each made the canvas
    // measure the whole drawing again per colour: seconds for the thousand paths of a
    // traced image.
    beginAlteringObjectStructure();
    if (group) {
        group->insertSubObjectRaw(object, index);
        object->setObjectsContainer(this);
        group->didChangeValue(QStringLiteral("subObjects"));
    } else {
        // A replayed step may carry an index from when the list was longer. The clamp turns one
        // past the end into the last place and a negative one into 0.
        index = int(std::clamp<qsizetype>(index, 0, m_objects.size()));
        object->setParent(this);
        m_objects.insert(index, object);
        object->setObjectsContainer(this);
    }
    // Colours follow the object into this artboard.
    for (ECColorSlot* slot : ECColorSlot::slotsWithin(object)) {
        // Slots that already point at this artboard's colours are passed over, which spares them a
        // needless change.
        if (slot->colorsContainer() != m_colorsContainer)
            slot->setColorsContainer(m_colorsContainer);
    }
    // These notices are held by the begin above and leave together with those of the colours when
    // the outermost span ends.
    announceObjects(object, nullptr, !group);
    notifyChanged({ object });
    endAlteringObjectStructure();
}

// Takes an object out of its group or the top-level list, whichever holds it, without recording
// undo. One found in neither is left alone and nothing is sent. The object is not deleted: a
// top-level one loses its QObject parent, and the artboard no longer looks after it.
void ECObjectsContainer::unplaceObjectRaw(ECBaseObject* object)
{
    if (!object)
        return;
    bool topLevel = false;
    if (ECGroupObject* group = object->enclosingGroupObject()) {
        group->takeSubObjectRaw(object);
        group->didChangeValue(QStringLiteral("subObjects"));
    } else if (const qsizetype at = m_objects.lastIndexOf(object); at >= 0) {
        // From the back, as slotOf looks: the objects just added are found at once.
        m_objects.removeAt(at);
        object->setParent(nullptr);
        topLevel = true;
    } else {
        return;
    }
    // Cleared ahead of the removal signals below, so their listeners already see the object
    // without a container.
    object->setObjectsContainer(nullptr);
    emit object->wasRemovedFromObjectsContainer(object);
    announceObjects(nullptr, object, topLevel);
    // An embedded document may sit deep inside a removed group, so the members are searched too
    // and each one found gets its own notification.
    for (ECBaseObject* removed : collectAllObjectsAndSubObjectsFromObjects({ object })) {
        if (qobject_cast<ECEmbeddedDocumentObject*>(removed)) {
            NotificationCenter::defaultCenter().post(
                didRemoveEmbeddedDocumentObjectNotificationName, this,
                { { QStringLiteral("deletedObject"), QVariant::fromValue(static_cast<QObject*>(removed)) } });
        }
    }
    notifyChanged({ object });
}

// Records a step for a change that has already been made: the old place comes in as arguments, the
// new one is read from the object now. Called before the change, it would make redo lead back to
// the old place. An object without an old place is detached by undo, as after an add; one without
// a new place is detached by redo, as after a delete.
void ECObjectsContainer::recordStructureChange(ECBaseObject* object, QPointer<ECObjectsContainer> fromContainer,
                                               QPointer<ECGroupObject> fromGroup, int fromIndex, const QString& text)
{
    Slot from;
    from.container = fromContainer;
    from.group = fromGroup;
    from.index = fromIndex;
    from.attached = fromContainer || fromGroup;
    const Slot to = slotOf(object);
    // The actions hold a weak pointer and do nothing once the object is gone.
    QPointer<ECBaseObject> guard = object;
    ECAttachStep::record(
        undoManager(), object, text,
        [guard, from] {
            if (!guard)
                return;
            if (from.attached)
                attach(guard, from);
            else
                detach(guard);
        },
        [guard, to] {
            if (!guard)
                return;
            if (to.attached)
                attach(guard, to);
            else
                detach(guard);
        });
}

// Appends an object in front of the top level without an undo step, unlike insertObject. One that
// already sits in a group or an artboard is refused, not moved.
void ECObjectsContainer::addObject(ECBaseObject* object)
{
    if (!object || isAttached(object))
        return;
    placeObjectRaw(object, nullptr, int(m_objects.size()));
}

// Adds or moves an object to a given place and records it. A target group must lie in this
// artboard and accept the object, otherwise nothing changes.
void ECObjectsContainer::insertObject(ECBaseObject* object, ECGroupObject* group, int index)
{
    if (!object || object == group)
        return;
    if (group && (owningContainer(group) != this || !object->canBeIncludedAsSubObjectInGroup(group)))
        return;
    const Slot from = slotOf(object);
    // The index is applied after this, so it counts in the list without the object: in A, B, C,
    // inserting A at 1 gives B, A, C.
    detach(object);
    placeObjectRaw(object, group, index);
    recordStructureChange(object, from.container, from.group, from.index, tr("Add Object"));
}

// The shortest form adjusts nothing: the object goes in front of the top level with the size and
// position it has.
void ECObjectsContainer::addNewlyCreatedObject(ECBaseObject* object)
{
    addNewlyCreatedObject(object, nullptr, false, false, false, false, false);
}

// Asks for centring and for the group of the selection, but leaves the object its own size.
void ECObjectsContainer::addNewlyCreatedObject(ECBaseObject* object, QWidget* canvas)
{
    addNewlyCreatedObject(object, canvas, true, false, true, false, false);
}

void ECObjectsContainer::addNewlyCreatedObject(ECBaseObject* object, QWidget* canvas, bool setStandardSize)
{
    addNewlyCreatedObject(object, canvas, true, setStandardSize, true, false, false);
}

void ECObjectsContainer::addNewlyCreatedObject(ECBaseObject* object, QWidget* canvas, bool addToSelectionsSuperObject,
                                               bool setStandardSize, bool centerInVisibleRect, bool copyFromRecent)
{
    addNewlyCreatedObject(object, canvas, addToSelectionsSuperObject, setStandardSize, centerInVisibleRect,
                          copyFromRecent, false);
}

// Prepares a new object in a fixed order and then inserts it: copied properties, standard size,
// zoom, position, target group. The order matters, since the standard size replaces the size that
// zoom then divides. If the canvas is null or no placement host, the zoom and selection steps are
// passed over and centring uses the artboard.
void ECObjectsContainer::addNewlyCreatedObject(ECBaseObject* object, QWidget* canvas, bool addToSelectionsSuperObject,
                                               bool setStandardSize, bool centerInVisibleRect, bool copyFromRecent,
                                               bool scaleAccordingToCanvasZoom)
{
    if (!object)
        return;
    const QString kind = object->className();
    // Set-up happens before the object is in the model: none of it is a step of its own.
    object->setObjectsContainer(nullptr);
    if (copyFromRecent) {
        // The remembered object may have been deleted since, which reads as null, or may be the
        // very object being added.
        if (ECBaseObject* recent = recentObjectsByKind().value(kind); recent && recent != object) {
            // Kept aside across the copy, so that the new object takes on the look of the recent
            // one but keeps its own identifier, place, size and name.
            const QString identifier = object->uniqueIdentifier();
            const QPointF position = object->position();
            const QSizeF size = object->scale();
            const QString name = object->userName();
            ECBaseObject::copyStoredProperties(recent, object);
            object->setUniqueIdentifier(identifier);
            object->setPosition(position);
            object->setScale(size);
            object->setUserName(name);
            // Done only when the property copy has brought no filters, so that none appears twice.
            // Each copy is made with the new object as its owner.
            if (object->filters().isEmpty()) {
                for (const ECBaseFilter* filter : recent->filters()) {
                    if (ECBaseFilter* copy = filter->copyWithOwner(object))
                        object->addFilter(copy);
                }
            }
        }
    }
    if (setStandardSize)
        object->setScale(ECBaseObject::standardSizeForKind(kind));
    // Through QObject: the cast then needs no widget library at run time, only its header.
    const auto* host
        = canvas ? dynamic_cast<const ECObjectPlacementHost*>(static_cast<const QObject*>(canvas)) : nullptr;
    if (scaleAccordingToCanvasZoom && host) {
        // Dividing by the zoom keeps the size on screen the same: a width of 100 at zoom 2 becomes
        // 50, which is drawn 100 wide. A zoom of 0 or less is ignored.
        const double zoom = host->placementZoomFactor();
        if (zoom > 0)
            object->setScale(object->scale() / zoom);
    }
    if (centerInVisibleRect) {
        // The part of the artboard on screen; otherwise the artboard's centre.
        const QRectF visible = host ? host->placementVisibleRect(this) : QRectF();
        // isValid is false for any rectangle without area, so an empty visible part falls back to
        // the artboard's centre just as the null one does.
        object->setPosition(visible.isValid() ? visible.center() : QPointF(m_size.width() / 2, m_size.height() / 2));
    }
    // The first selected object decides: the new one joins its direct group, in front of the
    // members there. If that object is at top level or in another artboard, the group stays null
    // and the new object goes to the top level.
    ECGroupObject* group = nullptr;
    if (addToSelectionsSuperObject && host) {
        const QList<ECBaseObject*> objects = host->placementSelectedObjects();
        if (!objects.isEmpty() && objects.first() && owningContainer(objects.first()) == this)
            group = objects.first()->enclosingGroupObject();
    }
    insertObject(object, group, group ? group->subObjectsCount() : int(m_objects.size()));
    // Entered last, so the copying above still saw the previous object of this kind.
    recentObjectsByKind().insert(kind, object);
}

void ECObjectsContainer::removeObject(ECBaseObject* object)
{
    // Read before the detach, which wipes the place out; undo uses it to put the object back at
    // the same index.
    const Slot from = slotOf(object);
    if (!from.attached || from.container != this)
        return;
    detach(object);
    recordStructureChange(object, from.container, from.group, from.index, tr("Delete"));
}

void ECObjectsContainer::deleteObjects(const QList<ECBaseObject*>& objects)
{
    // Gathers the removals into one announcement, for the command itself as well as for its undo
    // and redo.
    Batch batch(this);
    // A member leaves along with its listed group. Removing both separately would pull the member
    // out of the group and need a step of its own.
    for (ECBaseObject* object : rootObjectsOfObjects(objects))
        removeObject(object);
}

void ECObjectsContainer::reorderObject(ECBaseObject* object, qint64 toIndex)
{
    // The old place has to be read before the move. A step is recorded only if the index really
    // changed.
    const Slot from = slotOf(object);
    if (moveObjectRaw(object, toIndex))
        recordStructureChange(object, from.container, from.group, from.index, tr("Change Order"));
}

// Moves an object within its present list, without recording undo, and reports whether it moved.
// The target is the final index, clamped to the list: in A, B, C, moving A to 9 means index 2 and
// gives B, C, A. No removal or addition is announced.
bool ECObjectsContainer::moveObjectRaw(ECBaseObject* object, qint64 toIndex)
{
    const Slot from = slotOf(object);
    if (!from.attached || from.container != this)
        return false;
    const qsizetype count = from.group ? from.group->subObjects().size() : m_objects.size();
    const int to = int(std::clamp<qint64>(toIndex, 0, count - 1));
    if (to == from.index)
        return false;
    if (from.group) {
        from.group->takeSubObjectRaw(object);
        // With the object already out, inserting at the final index gives the same order as the
        // list's own move in the other branch.
        from.group->insertSubObjectRaw(object, to);
        from.group->didChangeValue(QStringLiteral("subObjects"));
        notifyChanged({ object });
    } else {
        m_objects.move(from.index, to);
        announceObjects(nullptr, nullptr, true);
        notifyChanged({ object });
    }
    return true;
}

// Moves an object to the back, index 0, of a group in this artboard, or of the top level when
// given null or the artboard itself. Any other kind of target is refused, as is an object from
// elsewhere.
void ECObjectsContainer::moveObject(ECBaseObject* object, QObject* toGroup)
{
    auto* group = qobject_cast<ECGroupObject*>(toGroup);
    if (toGroup && !group && toGroup != this)
        return;
    const Slot from = slotOf(object);
    if (!from.attached || from.container != this)
        return;
    if (from.group == group)
        return; // already there: keeps its place
    if (group && (owningContainer(group) != this || !object->canBeIncludedAsSubObjectInGroup(group)))
        return;
    // A move the writer would refuse (nested deeper than the reader takes) is not made.
    // Programs that build a tree (importers) check the result as a whole instead.
    if (group && !ECDocumentLimits::fitsNesting({ object }, ECDocumentLimits::levelOfMembers(group, this), nullptr))
        return;
    detach(object);
    placeObjectRaw(object, group, 0);
    recordStructureChange(object, from.container, from.group, from.index, tr("Move Object"));
}

// Brings an object from another artboard, or from none, to the front of the top level here. One
// already in this artboard keeps its place, in a group too. The step goes on this artboard's undo
// stack.
ECBaseObject* ECObjectsContainer::migrateObjectFromDifferentContainer(ECBaseObject* object)
{
    if (!object)
        return nullptr;
    const Slot from = slotOf(object);
    if (from.container == this)
        return object;
    detach(object);
    placeObjectRaw(object, nullptr, int(m_objects.size()));
    recordStructureChange(object, from.container, from.group, from.index, tr("Move Object"));
    return object;
}

// Every object and member gets a fresh identifier; instances among them that show one of them
// are pointed at its new identifier.
void ECObjectsContainer::reassignUniqueIDForPasteOrDuplicateInObjects(const QList<ECBaseObject*>& objects)
{
    // Members come after their group: a group renews its members, which are then passed over.
    const QList<ECBaseObject*> all = collectAllObjectsAndSubObjectsFromObjects(objects);
    // The identifiers before renewal. The next loop compares against them to spot members their
    // group has already renewed, and the map after it pairs old with new.
    QList<QString> old;
    old.reserve(all.size());
    for (const ECBaseObject* object : all)
        old.append(object ? object->uniqueIdentifier() : QString());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i) && all.at(i)->uniqueIdentifier() == old.at(i))
            all.at(i)->reassignUniqueIdentifier();
    }
    // An instance copied with its root shows the copy of the root, not the original.
    QHash<QString, QString> renewed;
    renewed.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i))
            renewed.insert(old.at(i), all.at(i)->uniqueIdentifier());
    }
    for (ECBaseObject* object : all) {
        auto* instance = qobject_cast<ECInstanceObject*>(object);
        // Anything but an instance gets the end iterator and is passed over. An instance whose
        // root was not copied along is not in the map either and goes on showing the original.
        const auto found = instance ? renewed.constFind(instance->rootObjectIdentifier()) : renewed.constEnd();
        if (found != renewed.constEnd())
            instance->setRootObjectIdentifier(*found);
    }
}

namespace {

// Returns the list the object sits in, back to front, as a snapshot: moves made afterwards do not
// alter it. An unattached object has no siblings, so the list is empty.
QList<ECBaseObject*> siblingsOf(ECBaseObject* object)
{
    if (ECGroupObject* group = object->enclosingGroupObject())
        return group->subObjects();
    if (auto* container = qobject_cast<ECObjectsContainer*>(object->parent()))
        return container->objects();
    return {};
}

// Goes through the owning artboard so that the move is recorded there. A member of a free group
// has no such artboard and stays where it is.
void reorderAnywhere(ECBaseObject* object, int index)
{
    if (ECObjectsContainer* container = owningContainer(object))
        container->reorderObject(object, index);
}

} // namespace

// Sorts by index within the parent, dropping nulls, duplicates and unattached objects. Among
// siblings A, B, C the list C, A gives A, C. Objects of different parents are mixed by bare index,
// which says nothing about how they stack, so rely only on the order among siblings.
QList<ECBaseObject*> ECObjectsContainer::sortedBackToFront(const QList<ECBaseObject*>& objects)
{
    // Each parent's siblings are walked once for the indexes of all its listed members: a
    // selection of thousands in an artboard of hundreds of thousands stays linear.
    QHash<const ECBaseObject*, int> indexes;
    indexes.reserve(objects.size());
    QHash<const QObject*, QList<ECBaseObject*>> membersByParent;
    QList<ECBaseObject*> listed;
    for (ECBaseObject* o : objects) {
        if (!o || !isAttached(o) || indexes.contains(o))
            continue;
        indexes.insert(o, -1); // not found in its parent's list, as indexOf answers
        membersByParent[o->parent()].append(o);
        listed.append(o);
    }
    for (auto it = membersByParent.cbegin(); it != membersByParent.cend(); ++it) {
        const QList<ECBaseObject*> siblings = siblingsOf(it.value().constFirst());
        // Counts the listed members still to be found, so the walk stops at the last of them
        // instead of at the end of the list.
        qsizetype left = it.value().size();
        for (qsizetype i = 0; i < siblings.size() && left > 0; ++i) {
            auto found = indexes.find(siblings.at(i));
            // The first place counts, as for indexOf.
            if (found != indexes.end() && found.value() < 0 && siblings.at(i)->parent() == it.key()) {
                found.value() = int(i);
                --left;
            }
        }
    }
    struct Entry {
        int index;
        ECBaseObject* object;
    };
    QList<Entry> entries;
    entries.reserve(listed.size());
    for (ECBaseObject* o : listed)
        entries.append({ indexes.value(o), o });
    // Stable, so objects with equal indexes in different parents keep their input order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
    QList<ECBaseObject*> sorted;
    sorted.reserve(entries.size());
    for (const Entry& entry : entries)
        sorted.append(entry.object);
    return sorted;
}

// Opens one batch for each artboard that owns a listed object; they close when this object is
// destroyed. Objects in no artboard are passed over.
ECObjectsContainerBatches::ECObjectsContainerBatches(const QList<ECBaseObject*>& objects)
{
    QSet<ECObjectsContainer*> seen;
    for (ECBaseObject* object : objects) {
        ECObjectsContainer* container = owningContainer(object);
        if (container && !seen.contains(container)) {
            seen.insert(container);
            m_batches.push_back(std::make_unique<ECObjectsContainer::Batch>(container));
        }
    }
}

void ECObjectsContainer::bringToFront(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> sorted = sortedBackToFront(objects);
    // Already in place: no moves, and no step that changes nothing.
    if (!canBringToFront(sorted))
        return;
    const ECObjectsContainerBatches batch(sorted);
    // Moving each to the last place, back-most first, keeps their order: in A, B, C, D with A and
    // C listed, A gives B, C, D, A and C then gives B, D, A, C.
    for (ECBaseObject* object : sorted)
        reorderAnywhere(object, int(siblingsOf(object).size()) - 1);
}

void ECObjectsContainer::sendToBack(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> sorted = sortedBackToFront(objects);
    // Already in place: no moves, and no step that changes nothing.
    if (!canSendToBack(sorted))
        return;
    const ECObjectsContainerBatches batch(sorted);
    // Here the front-most has to go first to keep the order: in A, B, C, D with B and D listed, D
    // gives D, A, B, C and B then gives B, D, A, C.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it)
        reorderAnywhere(*it, 0);
}

void ECObjectsContainer::moveOneCloserToFront(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> sorted = sortedBackToFront(objects);
    // Already in place: no moves, and no step that changes nothing.
    if (!canMoveOneCloserToFront(sorted))
        return;
    const ECObjectsContainerBatches batch(sorted);
    const QSet<ECBaseObject*> listed(sorted.cbegin(), sorted.cend());
    // Front-most first, so that each object finds its listed neighbour already moved on: in A, B,
    // C with A and B listed, B gives A, C, B and A then gives C, A, B. Starting with A, it would
    // meet the listed B and stay.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        // Fetched again for each object, since the previous move changed the order.
        const QList<ECBaseObject*> siblings = siblingsOf(*it);
        const int index = (*it)->indexInParent();
        // A listed neighbour that could not move holds this one back too, so a selection already
        // at the front does not swap places within itself.
        if (index + 1 < siblings.size() && !listed.contains(siblings.at(index + 1)))
            reorderAnywhere(*it, index + 1);
    }
}

void ECObjectsContainer::moveOneCloserToBack(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> sorted = sortedBackToFront(objects);
    // Already in place: no moves, and no step that changes nothing.
    if (!canMoveOneCloserToBack(sorted))
        return;
    const ECObjectsContainerBatches batch(sorted);
    const QSet<ECBaseObject*> listed(sorted.cbegin(), sorted.cend());
    // Back-most first, for the same reason: in A, B, C with B and C listed, B gives B, A, C and C
    // then gives B, C, A.
    for (ECBaseObject* object : sorted) {
        const QList<ECBaseObject*> siblings = siblingsOf(object);
        const int index = object->indexInParent();
        if (index > 0 && !listed.contains(siblings.at(index - 1)))
            reorderAnywhere(object, index - 1);
    }
}

namespace {

// Whether a listed object has a sibling that is not listed in front of it (or behind it).
// Linear in the siblings: menus ask after every event, with large selections too.
bool hasUnlistedSiblingBeside(const QList<ECBaseObject*>& objects, bool inFront)
{
    const QSet<ECBaseObject*> listed(objects.cbegin(), objects.cend());
    QSet<const QObject*> doneParents;
    for (ECBaseObject* object : objects) {
        if (!object || !isAttached(object))
            continue;
        ECGroupObject* group = object->enclosingGroupObject();
        const QObject* parentKey = group ? static_cast<const QObject*>(group) : object->parent();
        if (doneParents.contains(parentKey))
            continue;
        // One walk answers for all listed objects of a parent, so its other members can be
        // skipped.
        doneParents.insert(parentKey);
        const QList<ECBaseObject*> siblings = siblingsOf(object);
        bool seenListed = false;
        // True at the first unlisted sibling met after a listed one. With B listed in A, B, C, the
        // walk from the back passes A and stops at C; the walk from the front passes C and stops
        // at A.
        const auto visit = [&](ECBaseObject* sibling) {
            if (listed.contains(sibling))
                seenListed = true;
            return seenListed && !listed.contains(sibling);
        };
        if (inFront) {
            for (ECBaseObject* sibling : siblings)
                if (visit(sibling))
                    return true;
        } else {
            for (auto it = siblings.crbegin(); it != siblings.crend(); ++it)
                if (visit(*it))
                    return true;
        }
    }
    return false;
}

} // namespace

bool ECObjectsContainer::canBringToFront(const QList<ECBaseObject*>& objects)
{
    return hasUnlistedSiblingBeside(objects, true);
}

bool ECObjectsContainer::canSendToBack(const QList<ECBaseObject*>& objects)
{
    return hasUnlistedSiblingBeside(objects, false);
}

bool ECObjectsContainer::canMoveOneCloserToFront(const QList<ECBaseObject*>& objects)
{
    // The test for moving all the way also fits a single step: if an unlisted sibling lies
    // anywhere in front of a listed one, some listed object has an unlisted one directly in front
    // of it.
    return canBringToFront(objects);
}

bool ECObjectsContainer::canMoveOneCloserToBack(const QList<ECBaseObject*>& objects) { return canSendToBack(objects); }

// Opens a span in which object notices are gathered. Spans nest, and each needs its own
// endAlteringObjectStructure; a missing one would hold the notices back for good.
void ECObjectsContainer::beginAlteringObjectStructure() { ++m_alteringDepth; }

namespace {

// The listed objects that are still alive, each once, that pass the test.
template <class Test> QList<ECBaseObject*> liveOnce(const QList<QPointer<ECBaseObject>>& objects, Test test)
{
    QList<ECBaseObject*> result;
    QSet<const ECBaseObject*> seen;
    for (const QPointer<ECBaseObject>& object : objects) {
        // Objects deleted while the span was open read as null and drop out here.
        if (object && !seen.contains(object.data()) && test(object.data())) {
            seen.insert(object.data());
            result.append(object.data());
        }
    }
    return result;
}

} // namespace

// Closes one level and, at the outermost, sends what was gathered: the objects value, then
// removals, then additions, then one message to the document. An end without a begin is ignored,
// so the depth does not fall below zero.
void ECObjectsContainer::endAlteringObjectStructure()
{
    if (m_alteringDepth == 0)
        return;
    if (--m_alteringDepth > 0)
        return;
    const QList<ECBaseObject*> changed = liveOnce(m_pendingChanged, [](const ECBaseObject*) { return true; });
    // Where the objects are now is what counts: one taken out and put back in the batch (a
    // move between groups) is not announced as removed.
    const QList<ECBaseObject*> removed
        = liveOnce(m_pendingRemoved, [this](const ECBaseObject* object) { return !containsObject(object); });
    const QList<ECBaseObject*> added
        = liveOnce(m_pendingAdded, [this](const ECBaseObject* object) { return containsObject(object); });
    // Copied out and cleared before anything is sent, so a listener that opens and closes a span
    // of its own starts from empty lists and does not send these again.
    const bool objectsValue = m_pendingObjectsValue;
    const bool withUndo = m_pendingChangedWithUndo;
    const ECChangeAspects aspects = m_pendingAspects;
    m_pendingChanged.clear();
    m_pendingAdded.clear();
    m_pendingRemoved.clear();
    m_pendingObjectsValue = false;
    m_pendingChangedWithUndo = false;
    m_pendingAspects = {};
    // A listener may delete the artboard, so this is checked again before each further notice.
    QPointer<ECObjectsContainer> self = this;
    if (objectsValue)
        emit valueChanged(QStringLiteral("objects"));
    if (self && !removed.isEmpty())
        emit objectsWereRemoved(removed);
    if (self && !added.isEmpty())
        emit objectsWereAdded(added);
    if (self && m_document && (!changed.isEmpty() || withUndo))
        m_document->objectsDidChange(this, changed, true, aspects ? aspects : ECAllChangeAspects);
}

// Sends or gathers the notices about which objects are present. Only a change of the top-level
// list raises m_magic and announces the objects value here. Callers follow up with notifyChanged,
// which raises the counter for changes inside groups as well.
void ECObjectsContainer::announceObjects(ECBaseObject* added, ECBaseObject* removed, bool topLevelChanged)
{
    if (topLevelChanged)
        ++m_magic;
    if (m_alteringDepth > 0) {
        m_pendingObjectsValue = m_pendingObjectsValue || topLevelChanged;
        if (added)
            m_pendingAdded.append(added);
        if (removed)
            m_pendingRemoved.append(removed);
        return;
    }
    QPointer<ECObjectsContainer> self = this;
    if (topLevelChanged)
        emit valueChanged(QStringLiteral("objects"));
    if (self && removed)
        emit objectsWereRemoved({ removed });
    if (self && added)
        emit objectsWereAdded({ added });
}

namespace {

// Holds an artboard's notices while an undo group replays, from before its first step until
// all have settled, so that undoing or redoing a batch announces once as doing it did.
class BatchReplayMark : public ECUndoStep {
public:
    explicit BatchReplayMark(ECObjectsContainer* container)
        : m_container(container)
    {
    }
    // The mark itself changes nothing when replayed; its work is done in the two hooks below.
    void undo() override { }
    void redo() override { }
    void willReplay() override
    {
        // The flag pairs one begin with one end, so a repeated call does not raise the depth
        // twice, and settled closes only a span that was opened here.
        if (m_container && !m_holding) {
            m_holding = true;
            m_container->beginAlteringObjectStructure();
        }
    }
    void settled() override
    {
        if (!m_holding)
            return;
        m_holding = false;
        if (m_container)
            m_container->endAlteringObjectStructure();
    }

private:
    QPointer<ECObjectsContainer> m_container;
    bool m_holding = false;
};

} // namespace

// Notes the change counter so that the destructor can tell whether anything happened in between. A
// null container gives a batch that does nothing.
ECObjectsContainer::Batch::Batch(ECObjectsContainer* container)
    : m_container(container)
{
    if (!container)
        return;
    m_magicAtStart = container->m_magic;
    container->beginAlteringObjectStructure();
}

ECObjectsContainer::Batch::~Batch()
{
    if (!m_container)
        return;
    // Only a batch that changed something leaves a mark: an empty command leaves no step.
    if (m_container->m_magic != m_magicAtStart)
        ECUndo::record(m_container->undoManager(), std::make_unique<BatchReplayMark>(m_container));
    // Comes after the record, so the mark is on the stack before listeners hear of the changes.
    m_container->endAlteringObjectStructure();
}

// Reports changed objects to the document, or adds them and their aspects to the gathered ones
// while a span is open. m_magic rises in both cases, because Batch compares it before the gathered
// notices are sent.
void ECObjectsContainer::notifyChanged(const QList<ECBaseObject*>& objects, bool withUndo, ECChangeAspects aspects)
{
    ++m_magic;
    if (m_alteringDepth > 0) {
        for (ECBaseObject* object : objects)
            m_pendingChanged.append(object);
        m_pendingChangedWithUndo = m_pendingChangedWithUndo || withUndo;
        m_pendingAspects |= aspects;
        return;
    }
    if (m_document)
        m_document->objectsDidChange(this, objects, withUndo, aspects);
}

void ECObjectsContainer::objectDidChange(ECBaseObject* object, ECChangeAspects aspects)
{
    notifyChanged({ object }, true, aspects);
}

// Ruler guides

void ECObjectsContainer::attachGuideRaw(ECObjectsContainerRulerGuide* guide, int index)
{
    guide->setParent(this);
    guide->setObjectsContainer(this);
    // The clamp lets a replayed step put a guide back even if the list has become shorter than the
    // noted index.
    m_rulerGuides.insert(std::clamp<qsizetype>(index, 0, m_rulerGuides.size()), guide);
    didChangeValue(QStringLiteral("rulerGuides"));
}

// The guide stays alive without a parent, so the artboard no longer deletes it. A guide that is
// not listed is left alone and no change is announced.
void ECObjectsContainer::detachGuideRaw(ECObjectsContainerRulerGuide* guide)
{
    if (m_rulerGuides.removeOne(guide)) {
        guide->setParent(nullptr);
        didChangeValue(QStringLiteral("rulerGuides"));
    }
}

void ECObjectsContainer::addRulerGuide(ECObjectsContainerRulerGuide* guide)
{
    if (!guide || m_rulerGuides.contains(guide))
        return;
    const int index = int(m_rulerGuides.size());
    attachGuideRaw(guide, index);
    QPointer<ECObjectsContainer> self = this;
    // Both actions use the raw functions, which record nothing, so a replay does not add steps of
    // its own.
    ECAttachStep::record(
        undoManager(), guide, tr("Add Guide"),
        [self, guide] {
            if (self)
                self->detachGuideRaw(guide);
        },
        [self, guide, index] {
            if (self)
                self->attachGuideRaw(guide, index);
        });
}

void ECObjectsContainer::removeRulerGuide(ECObjectsContainerRulerGuide* guide)
{
    // Taken before the removal, so that undo returns the guide to the same place. A guide this
    // artboard does not list gives -1 and ends the call.
    const int index = int(m_rulerGuides.indexOf(guide));
    if (index < 0)
        return;
    detachGuideRaw(guide);
    QPointer<ECObjectsContainer> self = this;
    ECAttachStep::record(
        undoManager(), guide, tr("Remove Guide"),
        [self, guide, index] {
            if (self)
                self->attachGuideRaw(guide, index);
        },
        [self, guide] {
            if (self)
                self->detachGuideRaw(guide);
        });
}

// Labels

void ECObjectsContainer::attachLabelRaw(ECLabel* label, int index)
{
    label->setParent(this);
    label->setObjectsContainer(this);
    m_labels.insert(std::clamp<qsizetype>(index, 0, m_labels.size()), label);
    didChangeValue(QStringLiteral("availableLabels"));
    // Sent after the label is in the list, so that listeners who look it up by identifier find it.
    // This matters when undo brings a label back to objects that still name it.
    for (ECBaseObject* object : label->assignedObjects())
        emit object->valueChanged(QStringLiteral("assignedLabel"));
}

void ECObjectsContainer::detachLabelRaw(ECLabel* label)
{
    if (m_labels.removeOne(label)) {
        label->setParent(nullptr);
        didChangeValue(QStringLiteral("availableLabels"));
    }
}

ECLabel* ECObjectsContainer::addNewLabel(const QString& title, const QColor& color)
{
    auto* label = new ECLabel();
    // Title and colour are set before the label is added, so listeners to the availableLabels
    // change meet a finished label.
    label->setTitle(title);
    label->setPlatformColor(color);
    addLabel(label);
    return label;
}

void ECObjectsContainer::addLabel(ECLabel* label)
{
    // Keeps a label from being listed twice, which would make its index and its removal ambiguous.
    if (!label || m_labels.contains(label))
        return;
    const int index = int(m_labels.size());
    attachLabelRaw(label, index);
    QPointer<ECObjectsContainer> self = this;
    ECAttachStep::record(
        undoManager(), label, tr("Add Label"),
        [self, label] {
            if (self)
                self->detachLabelRaw(label);
        },
        [self, label, index] {
            if (self)
                self->attachLabelRaw(label, index);
        });
}

void ECObjectsContainer::removeLabel(ECLabel* label)
{
    const int index = int(m_labels.indexOf(label));
    if (index < 0)
        return;
    // Objects lose the label first (each a recorded change), so undo gives it back to them.
    for (ECBaseObject* object : label->assignedObjects())
        object->setAssignedLabelIdentifier(QString());
    // The list of visible labels forgets the label too, through the setter that records, so undo
    // can bring this back as well.
    if (m_visibleLabelIdentifiers.contains(label->uniqueIdentifier())) {
        QStringList visible = m_visibleLabelIdentifiers;
        visible.removeAll(label->uniqueIdentifier());
        setVisibleLabelIdentifiers(visible);
    }
    // Comes last, so that an undo, which runs backwards, lists the label again before the visible
    // list and the objects name it.
    detachLabelRaw(label);
    QPointer<ECObjectsContainer> self = this;
    ECAttachStep::record(
        undoManager(), label, tr("Remove Label"),
        [self, label, index] {
            if (self)
                self->attachLabelRaw(label, index);
        },
        [self, label] {
            if (self)
                self->detachLabelRaw(label);
        });
}

ECLabel* ECObjectsContainer::labelWithUniqueIdentifier(const QString& identifier) const
{
    for (ECLabel* label : m_labels) {
        if (label->uniqueIdentifier() == identifier)
            return label;
    }
    return nullptr;
}

// Follows the order of the identifiers and leaves out unknown ones, so the result may be shorter
// than the input. An identifier given twice yields its label twice.
QList<ECLabel*> ECObjectsContainer::labelsForUniqueIdentifiers(const QStringList& identifiers) const
{
    QList<ECLabel*> labels;
    for (const QString& identifier : identifiers) {
        if (ECLabel* label = labelWithUniqueIdentifier(identifier))
            labels.append(label);
    }
    return labels;
}

QStringList ECObjectsContainer::uniqueIdentifiersForLabels(const QList<ECLabel*>& labels)
{
    QStringList identifiers;
    for (ECLabel* label : labels) {
        if (label)
            identifiers.append(label->uniqueIdentifier());
    }
    return identifiers;
}

// Reads the stored list in one of two meanings. No value means that everything shows; within a
// set, a null pointer stands for objects without a label. In exact mode the set is taken as it is,
// so an empty one shows nothing.
std::optional<QSet<ECLabel*>> ECObjectsContainer::visibleLabelsOfObjects() const
{
    QSet<ECLabel*> labels;
    for (const QString& identifier : m_visibleLabelIdentifiers) {
        if (m_visibleLabelsMode == VisibleLabelsModeExact && identifier == NoLabelIdentifier)
            labels.insert(nullptr);
        else if (ECLabel* label = labelWithUniqueIdentifier(identifier))
            labels.insert(label);
    }
    if (m_visibleLabelsMode == VisibleLabelsModeExact)
        return labels;
    // Older files: nothing listed (or only labels gone since) shows all; unlabelled objects
    // always show.
    if (labels.isEmpty())
        return std::nullopt;
    labels.insert(nullptr);
    return labels;
}

// Stores the choice as identifiers and a mode. No value becomes the legacy mode with an empty
// list, which visibleLabelsOfObjects reads back as no value. A set, even an empty one, becomes the
// exact mode, where the null entry is written as NoLabelIdentifier.
void ECObjectsContainer::setVisibleLabelsOfObjects(const std::optional<QSet<ECLabel*>>& labels)
{
    QStringList identifiers;
    if (labels) {
        // Kept in the container's label order so that equal sets compare equal.
        for (ECLabel* label : m_labels) {
            if (labels->contains(label))
                identifiers.append(label->uniqueIdentifier());
        }
        if (labels->contains(nullptr))
            identifiers.append(NoLabelIdentifier);
    }
    // Both values change within one event, so they make one undo step.
    const bool modeChanged = setValueWithUndo("visibleLabelsMode", m_visibleLabelsMode,
                                              int(labels ? VisibleLabelsModeExact : VisibleLabelsModeLegacy));
    if (modeChanged)
        writeVisibleLabelsModeToArchiveValues();
    const bool listChanged = setValueWithUndo("visibleLabelIdentifiers", m_visibleLabelIdentifiers, identifiers);
    // The derived value is announced once, after both fields are written, so its listeners do not
    // pair the new mode with the old list.
    if (modeChanged || listChanged)
        emit valueChanged(QStringLiteral("visibleLabelsOfObjects"));
}

void ECObjectsContainer::setVisibleLabelIdentifiers(const QStringList& identifiers)
{
    if (setValueWithUndo("visibleLabelIdentifiers", m_visibleLabelIdentifiers, identifiers))
        emit valueChanged(QStringLiteral("visibleLabelsOfObjects"));
}

void ECObjectsContainer::setVisibleLabelsMode(int mode)
{
    // Any number but the exact mode is stored as the legacy one, so an unknown mode does not get
    // into the field through this setter.
    const int stored = mode == VisibleLabelsModeExact ? VisibleLabelsModeExact : VisibleLabelsModeLegacy;
    if (setValueWithUndo("visibleLabelsMode", m_visibleLabelsMode, stored)) {
        writeVisibleLabelsModeToArchiveValues();
        emit valueChanged(QStringLiteral("visibleLabelsOfObjects"));
    }
}

namespace {
const QString archivePropertiesKey = QStringLiteral("props");
const QString visibleLabelsModeKey = QStringLiteral("visibleLabelsMode");
}

void ECObjectsContainer::writeVisibleLabelsModeToArchiveValues()
{
    // Kept with the values the archive writes beside the stored properties, and only when it
    // is not the older meaning.
    QCborMap props = m_unknownArchiveValues.value(archivePropertiesKey).toMap();
    // Just this one key is touched; other entries in the map stay as they came.
    if (m_visibleLabelsMode == VisibleLabelsModeExact)
        props.insert(visibleLabelsModeKey, qint64(VisibleLabelsModeExact));
    else
        props.remove(visibleLabelsModeKey);
    // An emptied map is taken out altogether, so going back to the legacy mode leaves no empty
    // entry behind.
    if (props.isEmpty())
        m_unknownArchiveValues.remove(archivePropertiesKey);
    else
        m_unknownArchiveValues.insert(archivePropertiesKey, props);
}

void ECObjectsContainer::setUnknownArchiveValues(const QCborMap& values)
{
    // Taken over whole, without an undo step or a signal; the mode is then derived from it,
    // replacing whatever was set before.
    m_unknownArchiveValues = values;
    // A mode this version does not know keeps its key for newer readers and reads as the older
    // meaning here.
    const QCborValue mode = values.value(archivePropertiesKey).toMap().value(visibleLabelsModeKey);
    // A missing map or key yields an undefined value, which is no integer and so reads as the
    // legacy mode.
    m_visibleLabelsMode = mode.isInteger() && mode.toInteger() == VisibleLabelsModeExact ? VisibleLabelsModeExact
                                                                                         : VisibleLabelsModeLegacy;
}

namespace {

// 1 shown, -1 hidden by a label on the object or an enclosing group, 0 no label on the way.
int labelVerdictAlongEnclosingGroups(const ECBaseObject* object, const QSet<ECLabel*>& visible)
{
    int verdict = 0;
    // One hidden label anywhere on the way up settles it, even after a shown one: with only A
    // visible, an object labelled A inside a group labelled B gives -1.
    for (const ECBaseObject* o = object; o; o = o->enclosingGroupObject()) {
        if (ECLabel* label = o->assignedLabel()) {
            if (!visible.contains(label))
                return -1;
            verdict = 1;
        }
    }
    return verdict;
}

} // namespace

// Labels on the object and its enclosing groups decide first, and a hidden one wins. Without any,
// the object shows if unlabelled objects do, or if it is a group with something to show inside.
bool ECObjectsContainer::objectIsShownForVisibleLabels(const ECBaseObject* object, const QSet<ECLabel*>& visible)
{
    if (!object)
        return false;
    const int verdict = labelVerdictAlongEnclosingGroups(object, visible);
    if (verdict != 0)
        return verdict > 0;
    if (visible.contains(nullptr))
        return true;
    // Hiding an unlabelled group would hide its members too. With only A visible, such a group
    // still shows if it holds a member labelled A, unless a hidden label on a group in between
    // covers that member.
    if (auto* group = qobject_cast<const ECGroupObject*>(object)) {
        for (const ECBaseObject* member : group->collectAllSubObjectsRecursively()) {
            if (member->assignedLabel() && labelVerdictAlongEnclosingGroups(member, visible) > 0)
                return true;
        }
    }
    return false;
}

// Builds a separate artboard with copies of the grid, colours, labels, guides and objects. The
// result has no document, hence no undo stack, so filling it leaves no steps in this document. The
// caller has to take ownership of it.
ECObjectsContainer* ECObjectsContainer::copy() const
{
    auto* container = new ECObjectsContainer(nullptr);
    ECBaseObject::copyStoredProperties(this, container);
    container->m_isCollapsed = m_isCollapsed;
    container->m_unknownArchiveValues = m_unknownArchiveValues;
    // Assigned without the setter, because the matching archive entry has just come along with the
    // values above.
    container->m_visibleLabelsMode = m_visibleLabelsMode;
    if (m_grid) {
        if (QObject* grid = ECBaseObject::copyValueObject(m_grid, container)) {
            grid->setParent(container);
            // Assigned without setGrid, so the copy gets its grid with no notice and no step.
            container->m_grid = grid;
        }
    }
    // Colours and labels go in ahead of the objects, so they are in place when placeObjectRaw
    // points the copied objects at this container's colours.
    for (ECColor* color : m_colorsContainer->colors()) {
        ECColor* colorCopy = color->copy();
        container->m_colorsContainer->insertColorRaw(colorCopy, int(container->m_colorsContainer->colors().size()));
    }
    for (ECLabel* label : m_labels)
        container->attachLabelRaw(label->copy(), int(container->m_labels.size()));
    for (ECObjectsContainerRulerGuide* guide : m_rulerGuides) {
        auto* guideCopy = new ECObjectsContainerRulerGuide();
        ECBaseObject::copyStoredProperties(guide, guideCopy);
        container->attachGuideRaw(guideCopy, int(container->m_rulerGuides.size()));
    }
    {
        // Instances of the copy find their roots once all are placed (one index, not a
        // search per instance).
        ECInstanceObject::DeferredConnections instances;
        for (ECBaseObject* object : m_objects) {
            // An object whose copy comes back null is left out, and those behind it close up in
            // the same order.
            if (ECBaseObject* objectCopy = object->copy())
                container->placeObjectRaw(objectCopy, nullptr, int(container->m_objects.size()));
        }
    }
    // Filling the copy raised the counter many times; it is set to one fixed value whatever the
    // artboard holds.
    container->m_magic = 1;
    return container;
}

ECDocument* ECObjectsContainer::document() const { return m_document.data(); }

bool ECObjectsContainer::needsToWarnAboutOrphanedInstancesWhenDeletingObjects(const QList<ECBaseObject*>& objects) const
{
    return ECInstanceObject::needsToWarnAboutOrphanedInstancesWhenDeletingObjects(objects);
}
