// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECInstanceObject.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const bool registered = ECBaseObject::registerKind<ECInstanceObject>(QStringLiteral("Instance"), QSizeF(100, 100),
                                                                     { { QStringLiteral("hasOwnContent"), true } });

QList<ECBaseObject*> withMembers(const QList<ECBaseObject*>& objects)
{
    return ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(objects);
}

// Instances being drawn or outlined on this thread: one that comes round again is a cycle
// (possible only in a hostile file or while an edit settles) and shows nothing there.
QList<const ECInstanceObject*>& activeInstances()
{
    thread_local QList<const ECInstanceObject*> list;
    return list;
}

// Tells a document's instances when what they show changes. A change deep inside a root is
// reported for the changed member alone, so each one is walked up to the groups around it.
class RootWatcher : public QObject, public ECDocumentDelegate {
public:
    explicit RootWatcher(ECDocument* document)
        : QObject(document)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("ECInstanceObject.rootWatcher"); }
    // The document's watcher, made on first use; null for a document of another thread.
    static RootWatcher* of(ECDocument* document)
    {
        if (!document || document->thread() != QThread::currentThread())
            return nullptr;
        auto* watcher = static_cast<RootWatcher*>(document->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
        if (!watcher)
            watcher = new RootWatcher(document);
        document->addDelegate(watcher);
        return watcher;
    }
    void watch(const ECBaseObject* root, ECInstanceObject* instance) { m_instances.insert(root, instance); }
    void unwatch(const ECBaseObject* root, ECInstanceObject* instance) { m_instances.remove(root, instance); }

    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument*, const QList<ECBaseObject*>& objects,
                                   ECChangeAspects) override
    {
        changed(container, objects);
    }
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container, ECDocument*,
                                                          ECBaseObject* object) override
    {
        if (object)
            changed(container, { object });
    }

private:
    void changed(const ECObjectsContainer* container, const QList<ECBaseObject*>& objects)
    {
        if (m_instances.isEmpty())
            return;
        QList<QPointer<ECInstanceObject>> told;
        QSet<const ECInstanceObject*> seen;
        for (const ECBaseObject* object : objects) {
            int level = 0;
            for (const ECBaseObject* o = object; o && level <= ECDocumentLimits::maximumObjectNesting;
                 o = o->enclosingGroupObject(), ++level) {
                for (auto it = m_instances.constFind(o); it != m_instances.constEnd() && it.key() == o; ++it) {
                    if (!seen.contains(it.value())) {
                        seen.insert(it.value());
                        told.append(it.value());
                    }
                }
            }
        }
        // Telling one may change the document: each is told only while it lives.
        for (const QPointer<ECInstanceObject>& instance : std::as_const(told)) {
            if (instance)
                instance->rootDidChange(container);
        }
    }

    QMultiHash<const ECBaseObject*, ECInstanceObject*> m_instances;
};

// The object with the identifier among the given objects and their members, walked without
// recursion.
ECBaseObject* findAmong(const QList<ECBaseObject*>& objects, const QString& identifier)
{
    const ECIdentifier key(identifier);
    QList<ECBaseObject*> pending = objects;
    while (!pending.isEmpty()) {
        ECBaseObject* object = pending.takeLast();
        if (object->identifierKey() == key)
            return object;
        if (auto* group = qobject_cast<ECGroupObject*>(object))
            pending.append(group->subObjects());
    }
    return nullptr;
}
} // namespace

ECInstanceObject::ECInstanceObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

ECInstanceObject::~ECInstanceObject() { watchRoot(nullptr); }

ECInstanceObject::Picture::Picture(const ECInstanceObject* instance)
{
    QList<const ECInstanceObject*>& active = activeInstances();
    if (!instance || active.contains(instance) || active.size() >= ECDocumentLimits::maximumObjectNesting)
        return;
    active.append(instance);
    m_entered = true;
    const ECBaseObject* root = instance->rootObjectOfInstance();
    if (!root)
        return;
    bool invertible = false;
    const QTransform fromContainer = root->transform().inverted(&invertible);
    if (!invertible)
        return;
    m_root = root;
    m_toInstance = fromContainer * instance->rootToInstance(root);
}

ECInstanceObject::Picture::~Picture()
{
    if (m_entered)
        activeInstances().removeLast();
}

void ECInstanceObject::watchRoot(ECBaseObject* root)
{
    if (auto* watcher = static_cast<RootWatcher*>(m_watcher.data()); watcher && m_watchedRoot)
        watcher->unwatch(m_watchedRoot, this);
    m_watcher.clear();
    m_watchedRoot = nullptr;
    ECObjectsContainer* container = root ? root->objectsContainer() : nullptr;
    if (RootWatcher* watcher = container ? RootWatcher::of(container->document()) : nullptr) {
        watcher->watch(root, this);
        m_watcher = watcher;
        m_watchedRoot = root;
    }
}

void ECInstanceObject::rootDidChange(const ECObjectsContainer* changedContainer)
{
    markContentDirty();
    emit valueChanged(QStringLiteral("rootObject"));
    // The root's artboard is drawn again anyway; another one holding the instance is told.
    if (ECObjectsContainer* container = objectsContainer(); container && container != changedContainer)
        container->objectDidChange(this, ECChangeAspect::Appearance | ECChangeAspect::Geometry);
}

bool ECInstanceObject::isRootObjectValidForInstanceObject(const ECBaseObject* object)
{
    if (!object || object->isBackgroundObject() || qobject_cast<const ECBackgroundObject*>(object))
        return false;
    // Walked without recursion: a root may be a deeply nested group.
    QList<const ECBaseObject*> pending { object };
    while (!pending.isEmpty()) {
        const ECBaseObject* member = pending.takeLast();
        if (qobject_cast<const ECInstanceObject*>(member))
            return false;
        if (const auto* group = qobject_cast<const ECGroupObject*>(member)) {
            for (const ECBaseObject* sub : group->subObjects())
                pending.append(sub);
        }
    }
    return true;
}

bool ECInstanceObject::needsToWarnAboutOrphanedInstancesWhenDeletingObjects(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> going = withMembers(objects);
    QSet<ECIdentifier> goingIdentifiers;
    QSet<ECObjectsContainer*> containers;
    for (ECBaseObject* object : going) {
        goingIdentifiers.insert(object->identifierKey());
        if (object->objectsContainer())
            containers.insert(object->objectsContainer());
    }
    const QSet<ECBaseObject*> goingSet(going.begin(), going.end());
    for (ECObjectsContainer* container : containers) {
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            auto* instance = qobject_cast<ECInstanceObject*>(object);
            if (instance && !goingSet.contains(instance)
                && goingIdentifiers.contains(ECIdentifier(instance->rootObjectIdentifier())))
                return true;
        }
    }
    return false;
}

bool ECInstanceObject::wouldCloseCycleInGroup(const ECBaseObject* object, const ECGroupObject* group)
{
    if (!object || !group)
        return false;
    // Roots are named in the destination's document: the object may not be placed yet.
    ECObjectsContainer* container = group->objectsContainer() ? group->objectsContainer() : object->objectsContainer();
    if (!container)
        return false;
    QSet<const ECBaseObject*> around;
    for (const ECGroupObject* g = group; g; g = g->enclosingGroupObject())
        around.insert(g);
    QHash<ECIdentifier, const ECBaseObject*> byIdentifier;
    auto rootNamed = [&](const QString& identifier) -> const ECBaseObject* {
        if (byIdentifier.isEmpty()) {
            const QList<ECObjectsContainer*> artboards = container->document()
                ? container->document()->objectsContainers()
                : QList<ECObjectsContainer*> { container };
            for (ECObjectsContainer* artboard : artboards) {
                for (const ECBaseObject* each : artboard->allObjectsIncludingSubObjects())
                    byIdentifier.insert(each->identifierKey(), each);
            }
        }
        return byIdentifier.value(ECIdentifier(identifier));
    };
    // Members of the object, then of every root its instances reach (a root holding an
    // instance is refused as a root, but a document from elsewhere may still hold one).
    QSet<const ECBaseObject*> seen { object };
    QList<const ECBaseObject*> pending { object };
    while (!pending.isEmpty()) {
        const ECBaseObject* current = pending.takeLast();
        QList<const ECBaseObject*> next;
        if (const auto* instance = qobject_cast<const ECInstanceObject*>(current)) {
            if (instance->rootObjectIdentifier().isEmpty())
                continue;
            const ECBaseObject* root = rootNamed(instance->rootObjectIdentifier());
            if (!root)
                continue;
            if (around.contains(root))
                return true;
            next.append(root);
        } else if (const auto* members = qobject_cast<const ECGroupObject*>(current)) {
            for (const ECBaseObject* member : members->subObjects())
                next.append(member);
        }
        for (const ECBaseObject* each : next) {
            if (!seen.contains(each)) {
                seen.insert(each);
                pending.append(each);
            }
        }
    }
    return false;
}

void ECInstanceObject::setRootObjectIdentifier(const QString& identifier)
{
    // An edit that would make the instance show an instance or itself is refused, with no
    // undo step (a document being read is checked when it is drawn instead).
    if (!identifier.isEmpty() && identifier != m_rootObjectIdentifier && !ECLoadScope::isLoading()
        && objectsContainer()) {
        ECObjectsContainer* container = objectsContainer();
        QList<ECBaseObject*> everything = container->objects();
        if (ECDocument* document = container->document()) {
            everything.clear();
            for (ECObjectsContainer* artboard : document->objectsContainers())
                everything.append(artboard->objects());
        }
        ECBaseObject* root = findAmong(everything, identifier);
        if (root && (root == this || !isRootObjectValidForInstanceObject(root))) {
            qCWarning(ecCore) << "instance: refused a root that is an instance or holds one";
            return;
        }
    }
    if (setValueWithUndo("rootObjectIdentifier", m_rootObjectIdentifier, identifier)) {
        m_snapshot.reset();
        connectToRoot();
    }
}

bool ECInstanceObject::setRootObjectOfInstance(ECBaseObject* object)
{
    if (!isRootObjectValidForInstanceObject(object) || object == this)
        return false;
    setRootObjectIdentifier(object->uniqueIdentifier());
    if (!liveRoot()) {
        // A root outside any document: the instance keeps a snapshot to draw.
        m_snapshot.reset(object->copy());
    }
    return true;
}

bool ECInstanceObject::isConnectedRootCurrent() const
{
    // Still the one named and still in this document.
    const ECBaseObject* connected = m_connectedRoot.data();
    ECObjectsContainer* container = objectsContainer();
    if (!connected || !container || connected->uniqueIdentifier() != m_rootObjectIdentifier)
        return false;
    const ECObjectsContainer* its = connected->objectsContainer();
    return its && (its == container || (its->document() && its->document() == container->document()));
}

ECBaseObject* ECInstanceObject::namedRoot() const
{
    ECObjectsContainer* container = objectsContainer();
    if (m_rootObjectIdentifier.isEmpty() || !container)
        return nullptr;
    ECBaseObject* root = container->objectWithUniqueIdentifier(m_rootObjectIdentifier);
    if (!root && container->document()) {
        for (ECObjectsContainer* other : container->document()->objectsContainers()) {
            if ((root = other->objectWithUniqueIdentifier(m_rootObjectIdentifier)))
                break;
        }
    }
    return root == this ? nullptr : root;
}

ECBaseObject* ECInstanceObject::liveRoot() const
{
    // The connected root answers without a search, also when it may not be shown: a chain of
    // instances then costs one step per instance, not a search of the document each.
    if (isConnectedRootCurrent())
        return m_rootValid ? m_connectedRoot.data() : nullptr;
    ECBaseObject* root = namedRoot();
    return isRootObjectValidForInstanceObject(root) ? root : nullptr;
}

const ECBaseObject* ECInstanceObject::rootObjectOfInstance() const
{
    if (ECBaseObject* root = liveRoot())
        return root;
    return m_snapshot.get();
}

void ECInstanceObject::connectToRoot() { connectToRoot(namedRoot(), std::nullopt); }

void ECInstanceObject::connectToRoot(ECBaseObject* root, std::optional<bool> known)
{
    const bool valid = root && (known ? *known : isRootObjectValidForInstanceObject(root));
    if (root && root == m_connectedRoot.data() && valid == m_rootValid)
        return;
    QObject::disconnect(m_rootConnection);
    m_connectedRoot = root;
    m_rootValid = valid;
    watchRoot(valid ? root : nullptr);
    emit valueChanged(QStringLiteral("rootObject"));
    if (!root)
        return;
    if (valid) {
        // The root's changes show in the instance at once; a change that makes it an invalid
        // root (an instance grouped into it) lets go of it.
        m_rootConnection = connect(root, &ECBaseObject::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("subObjects") && m_connectedRoot
                && !isRootObjectValidForInstanceObject(m_connectedRoot))
                connectToRoot();
            markContentDirty();
            emit valueChanged(QStringLiteral("rootObject"));
        });
    } else if (qobject_cast<ECGroupObject*>(root)) {
        // A group that holds an instance may become a root again when the instance leaves it.
        // Nothing else of it is passed on: instances never show instances, so no change runs
        // along a chain of them.
        m_rootConnection = connect(root, &ECBaseObject::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("subObjects") && m_connectedRoot
                && isRootObjectValidForInstanceObject(m_connectedRoot)) {
                connectToRoot();
                markContentDirty();
                emit valueChanged(QStringLiteral("rootObject"));
            }
        });
    }
}

void ECInstanceObject::connectToAddedObjects(const QList<ECBaseObject*>& objects)
{
    // Only the new objects can be the missing root: no search of the whole document for
    // every object a load or a paste adds.
    if (isConnectedRootCurrent() || m_rootObjectIdentifier.isEmpty())
        return;
    ECBaseObject* root = findAmong(objects, m_rootObjectIdentifier);
    if (root && root != this)
        connectToRoot();
}

namespace {
struct Deferred {
    int depth = 0;
    QList<QPointer<ECInstanceObject>> instances;
};
thread_local Deferred deferred;
} // namespace

ECInstanceObject::DeferredConnections::DeferredConnections() { ++deferred.depth; }

ECInstanceObject::DeferredConnections::~DeferredConnections()
{
    if (--deferred.depth > 0)
        return;
    const QList<QPointer<ECInstanceObject>> waiting = std::exchange(deferred.instances, {});
    // One index of every object per document, and one validity check per group root (any
    // other root answers at once).
    QHash<const QObject*, QHash<ECIdentifier, ECBaseObject*>> indexes;
    QHash<const ECBaseObject*, bool> validGroups;
    QSet<const ECInstanceObject*> done;
    done.reserve(waiting.size());
    for (const QPointer<ECInstanceObject>& pointer : waiting) {
        ECInstanceObject* instance = pointer.data();
        ECObjectsContainer* container = instance ? instance->objectsContainer() : nullptr;
        if (!container)
            continue;
        // Placed more than once while it waited: connected once.
        const qsizetype before = done.size();
        done.insert(instance);
        if (done.size() == before)
            continue;
        instance->connectToContainer();
        const QObject* scope = container->document() ? static_cast<const QObject*>(container->document()) : container;
        auto index = indexes.find(scope);
        if (index == indexes.end()) {
            index = indexes.insert(scope, {});
            const QList<ECObjectsContainer*> artboards = container->document()
                ? container->document()->objectsContainers()
                : QList<ECObjectsContainer*> { container };
            QList<ECBaseObject*> everything;
            for (ECObjectsContainer* artboard : artboards)
                everything.append(artboard->allObjectsIncludingSubObjects());
            // The first object of an identifier wins, artboard by artboard, as the search does:
            // entered last to first, each one once.
            index->reserve(everything.size());
            for (auto object = everything.crbegin(); object != everything.crend(); ++object)
                index->insert((*object)->identifierKey(), *object);
        }
        ECBaseObject* root = instance->m_rootObjectIdentifier.isEmpty()
            ? nullptr
            : index->value(ECIdentifier(instance->m_rootObjectIdentifier));
        if (root == instance)
            root = nullptr;
        std::optional<bool> valid;
        if (root && qobject_cast<ECGroupObject*>(root)) {
            auto known = validGroups.find(root);
            if (known == validGroups.end())
                known = validGroups.insert(root, isRootObjectValidForInstanceObject(root));
            valid = *known;
        } else if (root) {
            valid = isRootObjectValidForInstanceObject(root);
        }
        instance->connectToRoot(root, valid);
    }
}

void ECInstanceObject::connectToContainer()
{
    QObject::disconnect(m_containerConnection);
    if (ECObjectsContainer* container = objectsContainer()) {
        // The root may arrive after the instance (loading, undo of a delete).
        m_containerConnection
            = connect(container, &ECObjectsContainer::objectsWereAdded, this,
                      [this](const QList<ECBaseObject*>& objects) { connectToAddedObjects(objects); });
    }
}

void ECInstanceObject::setObjectsContainer(ECObjectsContainer* container)
{
    ECBaseObject::setObjectsContainer(container);
    QObject::disconnect(m_containerConnection);
    if (deferred.depth > 0 && container) {
        deferred.instances.append(this);
        return;
    }
    connectToContainer();
    connectToRoot();
}

QTransform ECInstanceObject::rootToInstance(const ECBaseObject* root) const
{
    const QSizeF from = root->scale();
    const QSizeF to = scale();
    return QTransform::fromScale(from.width() > 0 ? to.width() / from.width() : 1.0,
                                 from.height() > 0 ? to.height() / from.height() : 1.0);
}

QPainterPath ECInstanceObject::outlinePath() const
{
    const Picture picture(this);
    const ECBaseObject* root = picture.root();
    if (!root)
        return {};
    return rootToInstance(root).map(root->outlinePath());
}

void ECInstanceObject::drawPlain(QPainter* painter) const
{
    // The renderer draws the picture itself, with its options; this serves other callers.
    if (!painter)
        return;
    ECObjectRenderer::Options options;
    options.imageScale = std::max(1e-3, std::sqrt(std::abs(painter->deviceTransform().determinant())));
    ECObjectRenderer::drawInstancePicture(painter, this, options);
}

QImage ECInstanceObject::createIconImage(const QSize& size) const
{
    // Two overlapping squares: the original and its live copy.
    QPainterPath front;
    front.addRoundedRect(QRectF(30, 30, 70, 70), 10, 10);
    QPainterPath back;
    back.addRoundedRect(QRectF(0, 0, 70, 70), 10, 10);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(8, 8, 54, 54), 6, 6);
    return ECObjectIconPainter::iconFromPath(back.subtracted(inner).subtracted(front).united(front), size);
}

QVariantList ECInstanceObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    // Which object this one shows, with a button that selects it.
    list << valueDescription(QStringLiteral("ObjectRelationValueEditor"), QStringLiteral("ECInstanceObject.rootObject"),
                             995, QStringLiteral("rootObject"), localized(QStringLiteral("_ECInstanceObject_Source")));
    return list;
}

void ECInstanceObject::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    if (const auto* instance = qobject_cast<const ECInstanceObject*>(&source)) {
        if (const ECBaseObject* root = instance->rootObjectOfInstance())
            m_snapshot.reset(root->copy());
    }
}
