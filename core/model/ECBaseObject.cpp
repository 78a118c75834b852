// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECBaseObject.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECPropertyUndo.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/support/ECLogging.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QHash>
#include <QImage>
#include <QMetaProperty>
#include <QMultiHash>
#include <QPainter>
#include <QUuid>

#include <cmath>

namespace {

ECIdentifier newIdentifier() { return ECIdentifier::fromUuid(QUuid::createUuid()); }

// "Add Gradient Fill": the Edit menu names the filter.
QString filterUndoText(const QString& key, const ECBaseFilter* filter)
{
    return StringTables::lookup(key, QStringLiteral("Undo")).arg(filter->displayName());
}

// The mask-replace type is what this class treats as a fill, both when placing a new filter and
// when asked whether the object has an active one.
bool isFill(const ECBaseFilter* filter) { return filter->filterType() == ECBaseFilter::FilterTypeMaskReplace; }

} // namespace

// The container is kept as a reference here. Group membership and indexInParent() go by the
// QObject parent instead, so setting one does not set the other.
ECBaseObject::ECBaseObject(ECObjectsContainer* container)
    : m_uniqueIdentifier(newIdentifier())
    , m_container(container)
{
}

ECBaseObject::~ECBaseObject() = default;

ECBaseObject* ECBaseObject::createObjectOfKind(const QString& className, ECObjectsContainer* container)
{
    return ECObjectKindRegistry::instance().create(className, container);
}

QString ECBaseObject::kindDisplayName(const QString& className)
{
    // An unnamed kind shows its class name.
    return ECObjectKindRegistry::instance().info(className, QStringLiteral("displayName"), className).toString();
}

QSizeF ECBaseObject::standardSizeForKind(const QString& className)
{
    // Kinds that register no standard size start at 100 by 100.
    const QVariant size = ECObjectKindRegistry::instance().info(className, QStringLiteral("standardSize"));
    return size.isValid() ? size.toSizeF() : QSizeF(100, 100);
}

// The name comes from the meta-object of the actual class and is the key for the kind registry. A
// class without its own Q_OBJECT would report its base class and be created, named and copied as
// that.
QString ECBaseObject::className() const { return QString::fromLatin1(metaObject()->className()); }

void ECBaseObject::setUniqueIdentifier(const QString& identifier)
{
    ECIdentifier value(identifier);
    // The parsed identifiers are compared, not the texts, so a text that yields an equal
    // identifier changes nothing and records no undo step.
    if (value == m_uniqueIdentifier)
        return;
    // The old text is taken before the member is overwritten, as the undo step needs both.
    const QString old = m_uniqueIdentifier.toString();
    m_uniqueIdentifier = std::move(value);
    recordPropertyUndo("uniqueIdentifier", old, identifier);
    didChangeValue(QStringLiteral("uniqueIdentifier"));
}

// Gives the object and, for a group, its members at each depth a new identifier. No undo step is
// recorded and no change is announced. Anything that still holds an old identifier, such as an
// instance's root identifier, no longer matches.
void ECBaseObject::reassignUniqueIdentifier()
{
    m_uniqueIdentifier = newIdentifier();
    if (auto* group = qobject_cast<ECGroupObject*>(this)) {
        for (ECBaseObject* sub : group->subObjects())
            sub->reassignUniqueIdentifier();
    }
}

void ECBaseObject::setUserName(const QString& name)
{
    // The display name follows from the user name, so its change is announced as well when the
    // name was really set.
    if (setValueWithUndo("userName", m_userName, name))
        didChangeValue(QStringLiteral("displayName"));
}

// An empty user name means unnamed: clearing it brings back the name of the kind.
QString ECBaseObject::displayName() const { return m_userName.isEmpty() ? kindDisplayName(className()) : m_userName; }

void ECBaseObject::setEnabled(bool enabled)
{
    if (setValueWithUndo("enabled", m_enabled, enabled)) {
        // Visibility follows from the enabled flag. For a group it changes for nested members too,
        // so their signal is emitted directly; going through didChangeValue() would update the
        // groups and the container once more for each member.
        didChangeValue(QStringLiteral("visible"));
        if (auto* group = qobject_cast<ECGroupObject*>(this)) {
            for (ECBaseObject* sub : group->collectAllSubObjectsRecursively())
                emit sub->valueChanged(QStringLiteral("visible"));
        }
    }
}

bool ECBaseObject::visible() const
{
    if (!m_enabled)
        return false;
    // One disabled group at any level hides what is inside it, whatever the member's own flag
    // says.
    for (const ECGroupObject* group = enclosingGroupObject(); group; group = group->enclosingGroupObject()) {
        if (!group->enabled())
            return false;
    }
    return true;
}

void ECBaseObject::setLocked(bool locked) { setValueWithUndo("locked", m_locked, locked); }

void ECBaseObject::setIsBackgroundObject(bool flag)
{
    setValueWithUndo("isBackgroundObject", m_isBackgroundObject, flag);
}

void ECBaseObject::setOpacity(double opacity)
{
    // NaN has to be stopped first, because std::clamp() would let it through. Finite values are
    // cut to the range: 1.5 is stored as 1.
    if (!std::isfinite(opacity))
        return;
    setValueWithUndo("opacity", m_opacity, std::clamp(opacity, 0.0, 1.0));
}

void ECBaseObject::setBlendMode(int mode)
{
    // An unknown mode is ignored, not clamped, as the nearest number would be an unrelated mode.
    if (mode < 0 || mode >= BlendModeCount)
        return;
    setValueWithUndo("blendMode", m_blendMode, mode);
}

void ECBaseObject::setEffectsScaling(double scaling)
{
    // Zero and negative factors are refused. This setter announces its change but records no undo
    // step, unlike its neighbours.
    if (!std::isfinite(scaling) || scaling <= 0 || scaling == m_effectsScaling)
        return;
    m_effectsScaling = scaling;
    didChangeValue(QStringLiteral("effectsScaling"));
}

void ECBaseObject::setRotation(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    // fmod() keeps the sign, so 725 becomes 5, and -30 stays -30 until 360 is added and 330 is
    // stored.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    // A tiny negative angle rounds up to 360 when moved into range; 0 is the same turn and
    // stays itself when set again.
    if (degrees >= 360.0)
        degrees = 0.0;
    setValueWithUndo("rotation", m_rotation, degrees);
}

void ECBaseObject::setPosition(const QPointF& centre)
{
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    // The old frame must be read before the position changes: a group is given both frames, and
    // frame() is computed from the current position and size.
    const QRectF oldFrame = frame();
    if (setValueWithUndo("position", m_position, centre)) {
        didChangeValue(QStringLiteral("frame"));
        if (auto* group = qobject_cast<ECGroupObject*>(this))
            group->onFrameChangedByUser(oldFrame, frame());
    }
}

void ECBaseObject::setScale(const QSizeF& size)
{
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    // Sizes are kept from 0 to 1e6, so a negative size becomes 0 and does not mirror the object.
    // The position is the centre and stays, so the object grows evenly on both sides.
    const QSizeF clamped(std::clamp(size.width(), 0.0, 1e6), std::clamp(size.height(), 0.0, 1e6));
    const QRectF oldFrame = frame();
    if (setValueWithUndo("scale", m_scale, clamped)) {
        didChangeValue(QStringLiteral("frame"));
        if (auto* group = qobject_cast<ECGroupObject*>(this))
            group->onFrameChangedByUser(oldFrame, frame());
    }
}

void ECBaseObject::setMirroredHorizontally(bool flag)
{
    setValueWithUndo("mirroredHorizontally", m_mirroredHorizontally, flag);
}

void ECBaseObject::setMirroredVertically(bool flag)
{
    setValueWithUndo("mirroredVertically", m_mirroredVertically, flag);
}

void ECBaseObject::mirrorHorizontal()
{
    // transform() mirrors before it rotates. Flipping the object as it appears therefore also
    // reverses the turn: a rotation of 30 degrees becomes -30, stored as 330.
    setMirroredHorizontally(!m_mirroredHorizontally);
    setRotation(-m_rotation);
}

void ECBaseObject::mirrorVertical()
{
    setMirroredVertically(!m_mirroredVertically);
    setRotation(-m_rotation);
}

bool ECBaseObject::canMirrorObject(const ECBaseObject* object)
{
    // Kinds that say nothing about mirroring allow it; a null object does not.
    return object
        && ECObjectKindRegistry::instance().info(object->className(), QStringLiteral("canMirrorObject"), true).toBool();
}

bool ECBaseObject::supportsDistorter(const ECBaseObject* object)
{
    return object
        && ECObjectKindRegistry::instance()
               .info(object->className(), QStringLiteral("supportsDistorter"), true)
               .toBool();
}

// The unrotated box around the centre: position (50, 50) with size 20 by 10 gives a box from (40,
// 45) to (60, 55). Rotation and mirroring are left out; transformedBoundingRect() includes them.
QRectF ECBaseObject::frame() const
{
    return QRectF(m_position.x() - m_scale.width() / 2, m_position.y() - m_scale.height() / 2, m_scale.width(),
                  m_scale.height());
}

void ECBaseObject::setFrame(const QRectF& rect)
{
    // A rectangle dragged up or left has negative sides. Normalizing swaps its edges, which keeps
    // setScale() from clamping those sides to 0.
    const QRectF normalized = rect.normalized();
    setScale(normalized.size());
    setPosition(normalized.center());
}

void ECBaseObject::moveByDelta(const QPointF& delta) { setPosition(m_position + delta); }

// The arguments are factors, not offsets: 1 leaves a side as it is, and 2 doubles it.
void ECBaseObject::scaleByDelta(double sx, double sy) { setScale(QSizeF(m_scale.width() * sx, m_scale.height() * sy)); }

// Maps local coordinates, where the outline starts at (0, 0), to the artboard. The last call acts
// first: the centre is moved to the origin, then mirrored, rotated and moved to the position. With
// position (50, 50), size 20 by 10 and no turn, the corner (0, 0) goes to (-10, -5) and then to
// (40, 45).
QTransform ECBaseObject::transform() const
{
    QTransform t;
    t.translate(m_position.x(), m_position.y());
    t.rotate(m_rotation);
    t.scale(m_mirroredHorizontally ? -1 : 1, m_mirroredVertically ? -1 : 1);
    t.translate(-m_scale.width() / 2, -m_scale.height() / 2);
    return t;
}

// The outline is mapped before its bounds are taken, so a 20 by 10 rectangle turned by 90 degrees
// gives a box 10 wide and 20 high.
QRectF ECBaseObject::transformedBoundingRect() const { return transform().map(outlinePath()).boundingRect(); }

bool ECBaseObject::hasValidMaskRect() const
{
    const QRectF rect = transformedBoundingRect();
    // QRectF::isValid() needs both sides above 0, so a flat line has no valid mask rectangle.
    return rect.isValid() && std::isfinite(rect.width()) && std::isfinite(rect.height());
}

QRectF ECBaseObject::transformedMaskRectWithAdditionalTransformToApply(
    const std::optional<QTransform>& additional) const
{
    const QRectF rect = transformedBoundingRect();
    // mapRect() returns the upright box around the mapped box. Under a rotation it can be larger
    // than the bounds of the mapped outline.
    return additional ? additional->mapRect(rect) : rect;
}

// The path is in local coordinates, from (0, 0) to the size. transform() relies on this when it
// moves the centre to the origin.
QPainterPath ECBaseObject::outlinePath() const
{
    QPainterPath path;
    path.addRect(QRectF(QPointF(), m_scale));
    return path;
}

void ECBaseObject::drawPlain(QPainter* painter) const
{
    if (!painter)
        return;
    // Drawn in local coordinates: the painter must already carry transform() for the shape to
    // appear in its place.
    painter->fillPath(outlinePath(), plainFillColor());
}

QColor ECBaseObject::plainFillColor() const { return QColor(128, 128, 128); }

QImage ECBaseObject::createIconImage(const QSize& size) const
{
    // At least one pixel each way, because QPainter cannot paint on a null image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPainterPath path = outlinePath();
    const QRectF bounds = path.boundingRect();
    // Both sides must be empty to give up. With one empty side, the lower limit of 1e-6 below
    // prevents a division by zero and the other side sets the factor.
    if (bounds.width() <= 0 && bounds.height() <= 0)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = 1.0;
    // The smaller ratio fits both sides inside a margin of one pixel. For a 32 by 32 icon and
    // bounds of 60 by 20, the ratios are 0.5 and 1.5, so the shape is drawn 30 by 10.
    const double factor = std::min((size.width() - 2 * inset) / std::max(bounds.width(), 1e-6),
                                   (size.height() - 2 * inset) / std::max(bounds.height(), 1e-6));
    painter.translate(size.width() / 2.0, size.height() / 2.0);
    painter.scale(factor, factor);
    // This step acts first on the path: its centre goes to the origin, is scaled there, and then
    // lands in the middle of the icon.
    painter.translate(-bounds.center());
    painter.fillPath(path, Qt::black);
    return image;
}

bool ECBaseObject::hasAnyContentToPreview() const { return m_scale.width() > 0 || m_scale.height() > 0; }

// Membership is the QObject parent. With another kind of parent, or none, the object is in no
// group and the answer is null.
ECGroupObject* ECBaseObject::enclosingGroupObject() const { return qobject_cast<ECGroupObject*>(parent()); }

QList<ECGroupObject*> ECBaseObject::allEnclosingGroupObjects() const
{
    // The innermost group comes first, the outermost last.
    QList<ECGroupObject*> groups;
    for (ECGroupObject* group = enclosingGroupObject(); group; group = group->enclosingGroupObject())
        groups.append(group);
    return groups;
}

void ECBaseObject::setEnclosingGroupObjectCombineMode(int mode)
{
    // The range 0 to 3 matches the tags of the "Combine" menu in propertyEditDictionaries(). Other
    // numbers are clamped, whereas setBlendMode() ignores them.
    setValueWithUndo("enclosingGroupObjectCombineMode", m_combineMode, std::clamp(mode, 0, 3));
}

// propertyEditDictionaries() passes this method's name as the key that enables the "Combine"
// editor, so renaming one means renaming the other.
bool ECBaseObject::canAssignEnclosingGroupObjectCombineMode() const { return enclosingGroupObject() != nullptr; }

bool ECBaseObject::canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const
{
    // No group stands for the top level, which accepts each object.
    if (!group)
        return true;
    if (group == this)
        return false;
    // A group placed inside its own descendant would make a ring of parents, and the loops that
    // climb through enclosingGroupObject() would not end.
    if (auto* self = qobject_cast<const ECGroupObject*>(this))
        return !self->containsObjectRecursively(group);
    // An instance put into what it shows would show itself.
    return !ECInstanceObject::wouldCloseCycleInGroup(this, group);
}

int ECBaseObject::indexInParent() const
{
    // The position is looked up in the group first, then in the container, depending on the
    // parent. An object with neither gives -1. The const_cast only serves the search, as the lists
    // hold non-const pointers.
    if (ECGroupObject* group = enclosingGroupObject())
        return int(group->subObjects().indexOf(const_cast<ECBaseObject*>(this)));
    if (auto* container = qobject_cast<ECObjectsContainer*>(parent()))
        return int(container->objects().indexOf(const_cast<ECBaseObject*>(this)));
    return -1;
}

void ECBaseObject::setObjectsContainer(ECObjectsContainer* container) { m_container = container; }

// Without a container there is no stack. Property changes are then not recorded, and an
// ECAttachStep is dropped at once.
QUndoStack* ECBaseObject::undoManager() const { return m_container ? m_container->undoManager() : nullptr; }

void ECBaseObject::setAssignedLabelIdentifier(const QString& identifier)
{
    if (setValueWithUndo("assignedLabelIdentifier", m_assignedLabelIdentifier, identifier))
        didChangeValue(QStringLiteral("assignedLabel"));
}

ECLabel* ECBaseObject::assignedLabel() const
{
    // Only the identifier is stored and the label is looked up on each call. An object outside a
    // container therefore has no label, even when its identifier is set.
    if (m_assignedLabelIdentifier.isEmpty() || !m_container)
        return nullptr;
    return m_container->labelWithUniqueIdentifier(m_assignedLabelIdentifier);
}

void ECBaseObject::setAssignedLabel(ECLabel* label)
{
    setAssignedLabelIdentifier(label ? label->uniqueIdentifier() : QString());
}

ECLabel* ECBaseObject::assignedLabelOrNearestLabelFromSuperObject() const
{
    // The object's own label wins, then that of the nearest group that has one.
    if (ECLabel* label = assignedLabel())
        return label;
    for (ECGroupObject* group = enclosingGroupObject(); group; group = group->enclosingGroupObject()) {
        if (ECLabel* label = group->assignedLabel())
            return label;
    }
    return nullptr;
}

// The shared way into the stack for inserting, undo and redo; it records nothing itself. Ownership
// passes to this object through the parent, which is also how an ECAttachStep sees that the filter
// is in the model. The index is clamped, so a shorter stack takes the filter at its end.
void ECBaseObject::attachFilter(ECBaseFilter* filter, int index)
{
    filter->setParent(this);
    m_filters.insert(std::clamp<qsizetype>(index, 0, m_filters.size()), filter);
    // The filter's colours join this artboard's colours.
    if (m_container) {
        for (ECColorSlot* slot : ECColorSlot::slotsWithin(filter)) {
            if (slot->colorsContainer() != m_container->colorsContainer())
                slot->setColorsContainer(m_container->colorsContainer());
        }
    }
    didChangeValue(QStringLiteral("filters"));
}

void ECBaseObject::detachFilter(ECBaseFilter* filter)
{
    // A filter that is not in this stack is left untouched, so its parent is not cleared by
    // mistake.
    if (!m_filters.removeOne(filter))
        return;
    // Without a parent the filter counts as out of the model. The undo step that holds it may then
    // delete it when the step is dropped.
    filter->setParent(nullptr);
    didChangeValue(QStringLiteral("filters"));
}

void ECBaseObject::addFilter(ECBaseFilter* filter) { insertFilter(filter, int(m_filters.size())); }

void ECBaseObject::insertFilter(ECBaseFilter* filter, int index)
{
    // The same filter twice in one stack would break the lookups by pointer, such as indexOf() in
    // removeFilter().
    if (!filter || m_filters.contains(filter))
        return;
    // A filter belongs to one stack: one already in another object's stack is copied, so
    // adding a filter to several objects never shares (or steals) it.
    if (ECBaseObject* owner = qobject_cast<ECBaseObject*>(filter->parent());
        owner && owner != this && owner->m_filters.contains(filter)) {
        // From here on the copy is the one inserted and recorded. The caller's pointer still means
        // the filter in the other object's stack.
        filter = filter->copyWithOwner(this);
        if (!filter)
            return;
    }
    // Clamped before recording, so that redo gets the place really used and not the one asked for.
    index = int(std::clamp<qsizetype>(index, 0, m_filters.size()));
    attachFilter(filter, index);
    // The step can outlive this object, so its functions hold a guarded pointer and do nothing
    // once the object is gone.
    QPointer<ECBaseObject> self = this;
    // Recording comes after attaching because the step notes on creation whether the filter has a
    // parent. With no stack the step is dropped at once, and the parent is what keeps the new
    // filter from being deleted.
    ECAttachStep::record(
        undoManager(), filter, filterUndoText(QStringLiteral("_Undo_AddFilter"), filter),
        [self, filter] {
            if (self)
                self->detachFilter(filter);
        },
        [self, filter, index] {
            if (self)
                self->attachFilter(filter, index);
        });
}

void ECBaseObject::removeFilter(ECBaseFilter* filter)
{
    // The index must be read before detaching, as undo puts the filter back there.
    const int index = int(m_filters.indexOf(filter));
    if (index < 0)
        return;
    detachFilter(filter);
    QPointer<ECBaseObject> self = this;
    // The filter has no parent by now, so the step looks after it. With no stack the step is
    // dropped at once and the filter is scheduled for deletion, so callers should not use the
    // pointer afterwards.
    ECAttachStep::record(
        undoManager(), filter, filterUndoText(QStringLiteral("_Undo_RemoveFilter"), filter),
        [self, filter, index] {
            if (self)
                self->attachFilter(filter, index);
        },
        [self, filter] {
            if (self)
                self->detachFilter(filter);
        });
}

void ECBaseObject::addNewlyCreatedFilterAndInsertWhereAppropriate(ECBaseFilter* filter)
{
    if (!filter)
        return;
    if (isFill(filter)) {
        // A fill goes after the existing fills, before the effects.
        int index = 0;
        // Counts the run of fills at the front. With two fills and an effect, a new fill gets
        // index 2; a fill standing after an effect is not counted.
        while (index < m_filters.size() && isFill(m_filters.at(index)))
            ++index;
        insertFilter(filter, index);
    } else {
        addFilter(filter);
    }
}

bool ECBaseObject::canMoveFilter(ECBaseFilter* filter, int toIndex) const
{
    const qsizetype from = m_filters.indexOf(filter);
    // Moving to the present place is refused, so moveFilter() records no step without effect.
    return from >= 0 && toIndex >= 0 && toIndex < m_filters.size() && toIndex != from;
}

void ECBaseObject::moveFilter(ECBaseFilter* filter, int toIndex)
{
    if (!canMoveFilter(filter, toIndex))
        return;
    // The old index is needed for undo and must be read before the move.
    const int from = int(m_filters.indexOf(filter));
    m_filters.move(from, toIndex);
    didChangeValue(QStringLiteral("filters"));
    QPointer<ECBaseObject> self = this;
    // Undo and redo move by index, so both indexes are checked against the present size. The
    // filter keeps its owner, which is why this is a plain undo step and not an ECAttachStep.
    auto move = [self](int a, int b) {
        if (self && a < self->m_filters.size() && b < self->m_filters.size()) {
            self->m_filters.move(a, b);
            self->didChangeValue(QStringLiteral("filters"));
        }
    };
    // Moving from 1 to 3 is reversed by moving from 3 to 1, so undo only swaps the arguments.
    ECUndo::record(
        undoManager(), tr("Move Filter"), [move, from, toIndex] { move(toIndex, from); },
        [move, from, toIndex] { move(from, toIndex); });
}

void ECBaseObject::flushFilters()
{
    // The loop needs its own list because removeFilter() changes m_filters. Going from back to
    // front records the indexes 2, 1, 0 for three filters; undoing the steps in reverse inserts at
    // 0, 1, 2, which restores the order.
    const QList<ECBaseFilter*> all = m_filters;
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        removeFilter(*it);
}

bool ECBaseObject::hasMaskReplaceFilters() const
{
    // A disabled fill does not count.
    return std::any_of(m_filters.cbegin(), m_filters.cend(),
                       [](const ECBaseFilter* f) { return isFill(f) && f->enabled(); });
}

bool ECBaseObject::hasFiltersDependingOnCompositorImages() const
{
    return std::any_of(m_filters.cbegin(), m_filters.cend(),
                       [](const ECBaseFilter* f) { return f->dependsOnCompositorImages(); });
}

bool ECBaseObject::supportsFilterClass(const QString& filterClassName) const
{
    // The answer depends on the filter class being registered, not on this object.
    return ECValueObjectRegistry::instance().contains(filterClassName);
}

void ECBaseObject::copyStoredProperties(const QObject* source, QObject* target)
{
    copyStoredPropertiesExcept(source, target, {});
}

void ECBaseObject::copyStoredPropertiesExcept(const QObject* source, QObject* target,
                                              const std::function<bool(const char*)>& skip)
{
    if (!source || !target)
        return;
    const QMetaObject* meta = source->metaObject();
    // Goes through the source's properties and sets them on the target by name, so the target's
    // setters apply their usual checks and announce changes. Both should be of the same class:
    // setProperty() with a name the target does not declare creates a dynamic property.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // objectName belongs to QObject itself and is no part of the document data.
        if (!property.isStored() || !property.isWritable() || qstrcmp(property.name(), "objectName") == 0)
            continue;
        if (skip && skip(property.name()))
            continue;
        const QVariant value = property.read(source);
        // Owned value objects (a gradient, a colour handle) are copied by their owner.
        if (value.metaType().flags() & QMetaType::PointerToQObject)
            continue;
        target->setProperty(property.name(), value);
    }
}

QObject* ECBaseObject::copyValueObject(const QObject* source, QObject* owner)
{
    if (!source)
        return nullptr;
    // A filter copies itself (deep state that is not a property).
    if (auto* filter = qobject_cast<const ECBaseFilter*>(source))
        return filter->copyWithOwner(owner);
    // Other value objects are created by class name, so a new class must be registered to be
    // copied; otherwise a warning is logged and the answer is null.
    QObject* copy
        = ECValueObjectRegistry::instance().create(QString::fromLatin1(source->metaObject()->className()), owner);
    if (!copy) {
        qCWarning(ecCore) << "Cannot copy value object of unregistered class" << source->metaObject()->className();
        return nullptr;
    }
    copyStoredProperties(source, copy);
    return copy;
}

// Describes the editors for the common properties. The key of an entry names the property it
// edits, so a renamed property must be changed here too. The order numbers fall from 1000 along
// the list.
QVariantList ECBaseObject::propertyEditDictionaries() const
{
    const QString prefix = QStringLiteral("ECBaseObject.");
    QVariantList list;
    list << valueDescription(QStringLiteral("StringValueEditor"), prefix + QStringLiteral("userName"), 1000,
                             QStringLiteral("userName"), tr("Name"));
    list << valueDescription(QStringLiteral("PointValueEditor"), prefix + QStringLiteral("position"), 990,
                             QStringLiteral("position"), tr("Position"),
                             { { ECValueDescriptionKeys::UsageIdentifier, ECValueDescriptionKeys::UsagePosition } });
    list << valueDescription(QStringLiteral("PointValueEditor"), prefix + QStringLiteral("scale"), 980,
                             QStringLiteral("scale"), tr("Size"),
                             { { ECValueDescriptionKeys::UsageIdentifier, ECValueDescriptionKeys::UsageScale } });
    list << valueDescription(
        QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("rotation"), 970, QStringLiteral("rotation"),
        tr("Rotation"), { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 360.0 } });
    list << valueDescription(QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("opacity"), 960,
                             QStringLiteral("opacity"), tr("Opacity"),
                             { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 1.0 } });
    // Titles and tags belong together by position, and a tag is the number given to
    // setBlendMode(). A new mode needs an entry in both lists at the same place.
    list << valueDescription(
        QStringLiteral("PopUpValueEditor"), prefix + QStringLiteral("blendMode"), 955, QStringLiteral("blendMode"),
        tr("Blend Mode"),
        { { ECValueDescriptionKeys::PopUpMenuTitles,
            QStringList { tr("Normal"), tr("Multiply"), tr("Screen"), tr("Overlay"), tr("Darken"), tr("Lighten"),
                          tr("Color Dodge"), tr("Color Burn"), tr("Hard Light"), tr("Soft Light"), tr("Difference"),
                          tr("Exclusion"), tr("Hue"), tr("Saturation"), tr("Color"), tr("Luminosity") } },
          { ECValueDescriptionKeys::PopUpMenuTags,
            QVariantList { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } } });
    list << valueDescription(QStringLiteral("BoolValueEditor"), prefix + QStringLiteral("enabled"), 950,
                             QStringLiteral("enabled"), tr("Visible"));
    list << valueDescription(QStringLiteral("BoolValueEditor"), prefix + QStringLiteral("locked"), 940,
                             QStringLiteral("locked"), tr("Locked"));
    QVariantMap labelExtra;
    if (m_container)
        labelExtra.insert(QStringLiteral("ObjectsContainer"),
                          QVariant::fromValue(static_cast<QObject*>(m_container.data())));
    list << valueDescription(QStringLiteral("AssignedLabelValueEditor"), prefix + QStringLiteral("assignedLabel"), 930,
                             QStringLiteral("assignedLabel"), tr("Label"), labelExtra);
    // The combine mode concerns how a member joins its group, so the entry is left out for an
    // object outside a group.
    if (enclosingGroupObject()) {
        list << valueDescription(QStringLiteral("PopUpValueEditor"),
                                 prefix + QStringLiteral("enclosingGroupObjectCombineMode"), 920,
                                 QStringLiteral("enclosingGroupObjectCombineMode"), tr("Combine"),
                                 { { ECValueDescriptionKeys::PopUpMenuTitles,
                                     QStringList { tr("Add"), tr("Subtract"), tr("Intersect"), tr("Exclude") } },
                                   { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2, 3 } },
                                   { ECValueDescriptionKeys::ValueEnabledKey,
                                     QStringLiteral("canAssignEnclosingGroupObjectCombineMode") } });
    }
    return list;
}

QVariantMap ECBaseObject::valueDescription(const QString& editorClass, const QString& identifier, int order,
                                           const QString& key, const QString& text, const QVariantMap& extra)
{
    // Starting from `extra` lets the standard keys below replace entries of the same name. An
    // empty key or text is left out of the map.
    QVariantMap map = extra;
    map.insert(ECValueDescriptionKeys::PropertyEditorClassName, editorClass);
    map.insert(ECValueDescriptionKeys::Identifier, identifier);
    map.insert(ECValueDescriptionKeys::Order, order);
    if (!key.isEmpty())
        map.insert(ECValueDescriptionKeys::ValueTargetKey, key);
    if (!text.isEmpty())
        map.insert(ECValueDescriptionKeys::TextDescription, text);
    return map;
}

ECBaseObject* ECBaseObject::copy() const
{
    // Created without a container, so the setters called while copying find no undo stack and no
    // artboard to notify. The caller has to place the copy.
    ECBaseObject* object = createObjectOfKind(className(), nullptr);
    if (!object) {
        qCWarning(ecCore) << "Cannot copy object of unregistered kind" << className();
        return nullptr;
    }
    copyStoredPropertiesExcept(this, object, [this](const char* name) { return copiesStoredPropertyItself(name); });
    // These two members are copied by hand, outside the pass over the stored properties.
    object->m_effectsScaling = m_effectsScaling;
    object->m_unknownArchiveValues = m_unknownArchiveValues;
    for (const ECBaseFilter* filter : m_filters) {
        // A filter that cannot be copied is skipped and the others still follow in order. They are
        // appended directly, without a change notice or an undo step.
        if (ECBaseFilter* filterCopy = filter->copyWithOwner(object)) {
            filterCopy->setParent(object);
            object->m_filters.append(filterCopy);
        }
    }
    // This comes after the properties and filters, so additional data can build on them and has
    // the last word.
    object->copyAdditionalDataFrom(*this);
    // The setters used above have raised the change counter; the copy starts again from 1.
    object->m_magic = 1;
    return object;
}

// The member is assigned directly, without a notification.
void ECBaseObject::copyAdditionalDataFrom(const ECBaseObject& source) { m_blendMode = source.m_blendMode; }

// Answering true for a name keeps copy() from copying that property, which must then be carried
// over in another way, such as copyAdditionalDataFrom().
bool ECBaseObject::copiesStoredPropertyItself(const char*) const { return false; }

// The blend mode is written only where it is not normal, so that documents without blending
// keep their bytes.
void ECBaseObject::archiveAdditionalData(QCborMap& map) const
{
    if (m_blendMode != BlendNormal)
        map.insert(QStringLiteral("blendMode"), m_blendMode);
}

bool ECBaseObject::unarchiveAdditionalData(const QCborMap& map)
{
    // A missing key gives an undefined value that is no integer, so the present mode stays. A
    // number out of range is ignored too, and reading still succeeds. Direct assignment avoids
    // undo steps and notices while a document is being read.
    const QCborValue mode = map.value(QStringLiteral("blendMode"));
    if (mode.isInteger() && mode.toInteger() >= 0 && mode.toInteger() < BlendModeCount)
        m_blendMode = int(mode.toInteger());
    return true;
}

void ECBaseObject::recordPropertyUndo(const char* key, const QVariant& oldValue, const QVariant& newValue)
{
    // An object being read is in no artboard yet: nothing to record into.
    if (QUndoStack* stack = undoManager())
        ECPropertyUndo::record(stack, this, QString::fromLatin1(key), oldValue, newValue);
}

void ECBaseObject::markContentDirty()
{
    // A group's content includes its members, so the counters of the enclosing groups rise as
    // well. Comparing a remembered counter with the present one shows whether anything inside has
    // changed.
    ++m_magic;
    for (ECGroupObject* group = enclosingGroupObject(); group; group = group->enclosingGroupObject())
        ++group->m_magic;
}

ECChangeAspects ECBaseObject::changeAspectsForKey(const QString& key) const
{
    using A = ECChangeAspect;
    // Tells didChangeValue() what a change affects. The Geometry flag makes the enclosing group
    // recompute its frame, and the container receives the whole set.
    static const QHash<QString, ECChangeAspects> declared {
        { QStringLiteral("position"), A::Geometry },
        { QStringLiteral("scale"), A::Geometry },
        { QStringLiteral("rotation"), A::Geometry },
        { QStringLiteral("mirroredHorizontally"), A::Geometry },
        { QStringLiteral("mirroredVertically"), A::Geometry },
        { QStringLiteral("frame"), A::Geometry },
        { QStringLiteral("userName"), A::Identity },
        { QStringLiteral("displayName"), A::Identity },
        { QStringLiteral("uniqueIdentifier"), A::Identity },
        { QStringLiteral("locked"), A::Identity },
        { QStringLiteral("assignedLabelIdentifier"), A::Identity },
        { QStringLiteral("assignedLabel"), A::Identity },
        { QStringLiteral("isBackgroundObject"), A::Identity },
        // A hidden member no longer counts in its group's frame.
        { QStringLiteral("enabled"), A::Identity | A::Geometry },
        { QStringLiteral("visible"), A::Identity },
        { QStringLiteral("opacity"), A::Appearance },
        { QStringLiteral("blendMode"), A::Appearance },
        { QStringLiteral("effectsScaling"), A::Appearance },
        { QStringLiteral("filters"), A::Appearance },
        { QStringLiteral("filterValues"), A::Appearance },
        { QStringLiteral("colors"), A::Appearance },
        { QStringLiteral("enclosingGroupObjectCombineMode"), A::Geometry | A::Appearance },
        { QStringLiteral("subObjects"), A::Structure | A::Geometry },
    };
    // A key that is not listed counts as geometry and appearance. One that affects identity or
    // structure must be declared, because the fallback does not include those.
    return declared.value(key, A::Geometry | A::Appearance);
}

void ECBaseObject::didChangeValue(const QString& key)
{
    // The counter rises before the signal, so a listener that compares counters already sees the
    // new state.
    markContentDirty();
    emit valueChanged(key);
    // An object being read belongs to no group or artboard yet: none to tell what changed.
    ECGroupObject* group = enclosingGroupObject();
    if (!group && !m_container)
        return;
    const ECChangeAspects aspects = changeAspectsForKey(key);
    // The group's frame is brought up to date before the container is told, so the container finds
    // matching geometry.
    if (group && aspects.testFlag(ECChangeAspect::Geometry))
        group->updateFrameFromSubObjects();
    if (m_container)
        m_container->objectDidChange(this, aspects);
}

ECObjectsContainer* ECBaseObject::objectsContainer() const { return m_container.data(); }

// Finds the instances that show this object, then the instances that show those, and so on. If B
// shows A and C shows B, asking A gives B and C. Matching goes by the shown object's own
// identifier; instances that show a group around it are not found.
QList<ECBaseObject*> ECBaseObject::recursivelyCollectAllReferencingInstanceObjects() const
{
    QList<ECBaseObject*> result;
    ECObjectsContainer* container = objectsContainer();
    ECDocument* document = container ? container->document() : nullptr;
    if (!document)
        return result;
    // Every instance of the document by the identifier of the object it shows.
    QMultiHash<QString, ECBaseObject*> instancesByRoot;
    // One pass over the document builds the map, so the search below need not scan the objects
    // again for each instance found.
    for (ECObjectsContainer* c : document->objectsContainers())
        for (ECBaseObject* object : c->allObjectsIncludingSubObjects())
            if (auto* instance = qobject_cast<ECInstanceObject*>(object);
                instance && !instance->rootObjectIdentifier().isEmpty())
                instancesByRoot.insert(instance->rootObjectIdentifier(), instance);
    if (instancesByRoot.isEmpty())
        return result;
    // Starting with this object in the set keeps it out of its own result when instances form a
    // loop.
    QSet<const ECBaseObject*> seen { this };
    QList<const ECBaseObject*> pending { this };
    while (!pending.isEmpty()) {
        // Taking from the front lists direct instances before those that show it through others.
        const ECBaseObject* root = pending.takeFirst();
        for (ECBaseObject* instance : instancesByRoot.values(root->uniqueIdentifier())) {
            if (seen.contains(instance))
                continue; // a loop or a second path
            seen.insert(instance);
            result.append(instance);
            pending.append(instance);
        }
    }
    return result;
}
