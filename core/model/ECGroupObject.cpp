// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECGroupObject.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

static const bool registeredGroup = ECBaseObject::registerKind<ECGroupObject>(
    QObject::tr("Group"), QSizeF(100, 100), { { QStringLiteral("supportsDistorter"), false } });

ECGroupObject::ECGroupObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
    (void)registeredGroup;
}

ECGroupObject::~ECGroupObject()
{
    // Members are deleted here, deepest first, instead of by each parent's destructor in
    // turn: a deep nesting would otherwise recurse once per level. Every list is emptied
    // before anything is deleted, so no group ever holds a deleted member.
    QList<ECBaseObject*> doomed = std::exchange(m_subObjects, {});
    for (qsizetype i = 0; i < doomed.size(); ++i) {
        if (auto* group = qobject_cast<ECGroupObject*>(doomed.at(i)))
            doomed.append(std::exchange(group->m_subObjects, {}));
    }
    for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
        delete *it;
}

void ECGroupObject::insertSubObjectRaw(ECBaseObject* object, int index)
{
    index = int(std::clamp<qsizetype>(index, 0, m_subObjects.size()));
    object->setParent(this);
    m_subObjects.insert(index, object);
    object->setObjectsContainer(objectsContainer());
    updateFrameFromSubObjects();
}

void ECGroupObject::takeSubObjectRaw(ECBaseObject* object)
{
    if (m_subObjects.removeOne(object)) {
        object->setParent(nullptr);
        updateFrameFromSubObjects();
    }
}

void ECGroupObject::addSubObject(ECBaseObject* object, int atIndex)
{
    if (!object || object == this || !object->canBeIncludedAsSubObjectInGroup(this))
        return;
    if (ECObjectsContainer* container = objectsContainer()) {
        container->insertObject(object, this, atIndex);
        return;
    }
    // A free group (no container yet): plain list edit.
    if (ECGroupObject* oldGroup = object->enclosingGroupObject())
        oldGroup->takeSubObjectRaw(object);
    insertSubObjectRaw(object, atIndex);
    didChangeValue(QStringLiteral("subObjects"));
}

void ECGroupObject::reorderSubObject(ECBaseObject* object, qint64 toIndex)
{
    if (!object || object->enclosingGroupObject() != this)
        return;
    if (ECObjectsContainer* container = objectsContainer()) {
        container->reorderObject(object, toIndex);
        return;
    }
    const qsizetype from = m_subObjects.indexOf(object);
    const qsizetype to = std::clamp<qint64>(toIndex, 0, m_subObjects.size() - 1);
    if (from != to) {
        m_subObjects.move(from, to);
        didChangeValue(QStringLiteral("subObjects"));
    }
}

void ECGroupObject::setIsCollapsed(bool collapsed)
{
    if (m_isCollapsed == collapsed)
        return;
    m_isCollapsed = collapsed;
    emit valueChanged(QStringLiteral("isCollapsed"));
}

QList<ECBaseObject*> ECGroupObject::collectAllSubObjectsRecursively() const
{
    // An explicit stack of (group, next member): any nesting is walked without recursing.
    QList<ECBaseObject*> all;
    QList<std::pair<const ECGroupObject*, qsizetype>> stack { { this, 0 } };
    while (!stack.isEmpty()) {
        const ECGroupObject* group = stack.last().first;
        const qsizetype index = stack.last().second++;
        if (index >= group->m_subObjects.size()) {
            stack.removeLast();
            continue;
        }
        ECBaseObject* sub = group->m_subObjects.at(index);
        all.append(sub);
        if (auto* subGroup = qobject_cast<const ECGroupObject*>(sub))
            stack.append({ subGroup, 0 });
    }
    return all;
}

bool ECGroupObject::canCreateGroupFromObjects(const QList<ECBaseObject*>& objects)
{
    if (objects.isEmpty())
        return false;
    ECObjectsContainer* container = objects.first()->objectsContainer();
    for (ECBaseObject* object : objects) {
        if (!object || object->objectsContainer() != container)
            return false;
        // Nothing may be grouped with one of its own enclosing groups.
        for (ECGroupObject* group : object->allEnclosingGroupObjects()) {
            if (objects.contains(group))
                return false;
        }
    }
    return true;
}

bool ECGroupObject::containsObjectRecursively(const ECBaseObject* object) const
{
    for (const ECBaseObject* o = object; o; o = o->enclosingGroupObject()) {
        if (o->enclosingGroupObject() == this)
            return true;
    }
    return false;
}

ECGroupObject::FrameFitDeferral::FrameFitDeferral(ECGroupObject* group)
    : m_group(group)
{
    if (m_group)
        ++m_group->m_frameFitDeferrals;
}

ECGroupObject::FrameFitDeferral::~FrameFitDeferral()
{
    if (!m_group || --m_group->m_frameFitDeferrals > 0 || !m_group->m_frameFitPending)
        return;
    m_group->m_frameFitPending = false;
    m_group->updateFrameFromSubObjects();
}

void ECGroupObject::updateFrameFromSubObjects()
{
    if (m_frameFitDeferrals > 0) {
        m_frameFitPending = true;
        return;
    }
    // A changed frame tells the enclosing group, whose frame may change in turn: the groups
    // are settled in a queue here rather than by the change notifications calling back in,
    // which would recurse once per level of nesting.
    thread_local QList<QPointer<ECGroupObject>>* settling = nullptr;
    if (settling) {
        settling->append(this);
        return;
    }
    QList<QPointer<ECGroupObject>> queue { this };
    settling = &queue;
    while (!queue.isEmpty()) {
        if (ECGroupObject* group = queue.takeFirst())
            group->fitFrameToSubObjects();
    }
    settling = nullptr;
}

void ECGroupObject::fitFrameToSubObjects()
{
    if (m_updatingFrame || m_subObjects.isEmpty())
        return;
    QRectF bounds;
    for (ECBaseObject* sub : m_subObjects) {
        const QRectF rect = sub->transformedBoundingRect();
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    // Unchanged, it leaves the enclosing groups as they are too; changed, the notifications
    // of the new frame queue the enclosing group.
    if (scale() == bounds.size() && position() == bounds.center())
        return;
    // Derived from the members: no undo step of its own (their steps restore it).
    m_updatingFrame = true;
    QUndoStack* stack = undoManager();
    ECUndo::disableRegistration(stack);
    setScale(bounds.size());
    setPosition(bounds.center());
    ECUndo::enableRegistration(stack);
    m_updatingFrame = false;
}

void ECGroupObject::onFrameChangedByUser(const QRectF& oldFrame, const QRectF& newFrame)
{
    if (m_updatingFrame || m_subObjects.isEmpty())
        return;
    QUndoStack* stack = undoManager();
    if (ECUndo::isUndoing(stack) || ECUndo::isRedoing(stack))
        return;
    // Each member group moves its own members in turn: beyond the nesting limit they stay
    // where they are rather than the move running off the stack.
    const ECWalkDepthGuard depth;
    if (!depth.isWithinLimit())
        return;
    const double sx = oldFrame.width() > 0 ? newFrame.width() / oldFrame.width() : 1.0;
    const double sy = oldFrame.height() > 0 ? newFrame.height() / oldFrame.height() : 1.0;
    m_updatingFrame = true;
    for (ECBaseObject* sub : m_subObjects) {
        const QPointF p = sub->position() - oldFrame.topLeft();
        sub->setPosition(newFrame.topLeft() + QPointF(p.x() * sx, p.y() * sy));
        if (sx != 1.0 || sy != 1.0)
            sub->setScale(QSizeF(sub->scale().width() * sx, sub->scale().height() * sy));
    }
    m_updatingFrame = false;
}

bool ECGroupObject::combinesMembers() const
{
    bool first = true;
    for (const ECBaseObject* sub : m_subObjects) {
        if (!sub->enabled())
            continue;
        if (!first && sub->enclosingGroupObjectCombineMode() != 0)
            return true;
        first = false;
    }
    return false;
}

QPainterPath ECGroupObject::combineMemberOutlines(const QList<MemberOutline>& members)
{
    QPainterPath result;
    bool first = true;
    for (const MemberOutline& member : members) {
        if (first) {
            // Normalise the start so later boolean steps see the member's own fill rule.
            result = member.path.simplified();
            first = false;
            continue;
        }
        switch (member.combineMode) {
        case 1:
            result = result.subtracted(member.path);
            break;
        case 2:
            result = result.intersected(member.path);
            break;
        case 3: {
            const QPainterPath both = result.intersected(member.path);
            result = result.united(member.path).subtracted(both);
            break;
        }
        default:
            // A true union: side-by-side sub-paths would cancel where they overlap before
            // the next operation.
            result = result.united(member.path);
            break;
        }
    }
    return result;
}

QPainterPath ECGroupObject::outlinePath() const
{
    const QTransform toGroup = QTransform::fromTranslate(-frame().left(), -frame().top());
    // Plain groups keep the cheap side-by-side outline (bounds and hit tests of large groups
    // stay fast); boolean groups join their members as they are drawn.
    const bool combines = combinesMembers();
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    QList<MemberOutline> members;
    // Beyond the nesting limit a group shows nothing more (only a document made in memory
    // gets there: the reader refuses it).
    const ECWalkDepthGuard depth;
    if (!depth.isWithinLimit())
        return result;
    for (ECBaseObject* sub : m_subObjects) {
        if (!sub->enabled())
            continue;
        const QPainterPath path = (sub->transform() * toGroup).map(sub->outlinePath());
        if (combines)
            members.append({ path, sub->enclosingGroupObjectCombineMode() });
        else
            result.addPath(path);
    }
    return combines ? combineMemberOutlines(members) : result;
}

void ECGroupObject::drawPlain(QPainter* painter) const
{
    const ECWalkDepthGuard depth;
    if (!painter || !depth.isWithinLimit())
        return;
    const QTransform toGroup = QTransform::fromTranslate(-frame().left(), -frame().top());
    for (ECBaseObject* sub : m_subObjects) {
        if (!sub->enabled())
            continue;
        painter->save();
        painter->setTransform(sub->transform() * toGroup, true);
        painter->setOpacity(painter->opacity() * sub->opacity());
        sub->drawPlain(painter);
        painter->restore();
    }
}

QRectF ECGroupObject::transformedBoundingRect() const
{
    if (m_subObjects.isEmpty())
        return QRectF();
    return ECBaseObject::transformedBoundingRect();
}

bool ECGroupObject::hasAnyContentToPreview() const
{
    // Content is in the members that are no groups, looked for without recursing.
    const QList<ECBaseObject*> all = collectAllSubObjectsRecursively();
    return std::any_of(all.cbegin(), all.cend(), [](ECBaseObject* sub) {
        return !qobject_cast<ECGroupObject*>(sub) && sub->hasAnyContentToPreview();
    });
}

bool ECGroupObject::canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const
{
    return !group
        || (group != this && !containsObjectRecursively(group)
            && !ECInstanceObject::wouldCloseCycleInGroup(this, group));
}

void ECGroupObject::setObjectsContainer(ECObjectsContainer* container)
{
    ECBaseObject::setObjectsContainer(container);
    // Walked as one list, so a deep nesting does not recurse; the groups inside need
    // nothing beyond their own field.
    for (ECBaseObject* sub : collectAllSubObjectsRecursively()) {
        if (qobject_cast<ECGroupObject*>(sub))
            sub->ECBaseObject::setObjectsContainer(container);
        else
            sub->setObjectsContainer(container);
    }
}

ECBaseObject* ECGroupObject::combinedStyleMember() const
{
    if (!combinesMembers() || hasMaskReplaceFilters())
        return nullptr;
    for (ECBaseObject* sub : m_subObjects) {
        if (sub->enabled())
            return sub;
    }
    return nullptr;
}

QVariantList ECGroupObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    if (combinedStyleMember()) {
        // Otherwise nothing tells that the result's look is changed on one member.
        list << valueDescription(
            QStringLiteral("HelpLabelValueEditor"), QStringLiteral("ECGroupObject.combinedStyleHelp"), 997, {}, {},
            { { ECValueDescriptionKeys::LabelString, localized(QStringLiteral("_ECGroupObject_CombinedStyleHelp")) } });
        list << valueDescription(
            QStringLiteral("ObjectRelationValueEditor"), QStringLiteral("ECGroupObject.combinedStyleMember"), 996,
            QStringLiteral("combinedStyleMember"), localized(QStringLiteral("_ECGroupObject_CombinedStyleMember")));
    }
    list << valueDescription(QStringLiteral("BoolValueEditor"), QStringLiteral("ECGroupObject.isolatesBlending"), 954,
                             QStringLiteral("isolatesBlending"), tr("Isolate Blending"));
    return list;
}

void ECGroupObject::setIsolatesBlending(bool isolates)
{
    setValueWithUndo("isolatesBlending", m_isolatesBlending, isolates);
}

bool ECGroupObject::hasBlendingMember() const
{
    const QList<ECBaseObject*> all = collectAllSubObjectsRecursively();
    return std::any_of(all.cbegin(), all.cend(), [](const ECBaseObject* o) { return o->blendMode() != BlendNormal; });
}

// Written only where set, so that documents without it keep their bytes.
void ECGroupObject::archiveAdditionalData(QCborMap& map) const
{
    ECBaseObject::archiveAdditionalData(map);
    if (m_isolatesBlending)
        map.insert(QStringLiteral("isolatesBlending"), true);
}

bool ECGroupObject::unarchiveAdditionalData(const QCborMap& map)
{
    if (!ECBaseObject::unarchiveAdditionalData(map))
        return false;
    m_isolatesBlending = map.value(QStringLiteral("isolatesBlending")).toBool(false);
    return true;
}

void ECGroupObject::teardown()
{
    // Groups themselves hold nothing to tear down: only the other members, in one list.
    for (ECBaseObject* sub : collectAllSubObjectsRecursively()) {
        if (!qobject_cast<ECGroupObject*>(sub))
            sub->teardown();
    }
}

void ECGroupObject::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    auto* group = qobject_cast<const ECGroupObject*>(&source);
    if (!group)
        return;
    m_isolatesBlending = group->m_isolatesBlending;
    // Members beyond the nesting limit are left out rather than copied on down the stack.
    const ECWalkDepthGuard depth;
    if (!depth.isWithinLimit())
        return;
    m_updatingFrame = true;
    for (ECBaseObject* sub : group->m_subObjects) {
        if (ECBaseObject* subCopy = sub->copy()) {
            subCopy->setParent(this);
            m_subObjects.append(subCopy);
        }
    }
    m_updatingFrame = false;
}
