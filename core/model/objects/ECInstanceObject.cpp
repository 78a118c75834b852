// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECInstanceObject.h"

#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECObjectIconPainter.h"

#include <QImage>
#include <QPainter>
#include <QSet>

namespace {
const bool registered = ECBaseObject::registerKind<ECInstanceObject>(QStringLiteral("Instance"), QSizeF(100, 100),
    { { QStringLiteral("hasOwnContent"), true } });

QList<ECBaseObject*> withMembers(const QList<ECBaseObject*>& objects)
{
    return ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(objects);
}
} // namespace

ECInstanceObject::ECInstanceObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

ECInstanceObject::~ECInstanceObject() = default;

bool ECInstanceObject::isRootObjectValidForInstanceObject(const ECBaseObject* object)
{
    if (!object || object->isBackgroundObject() || object->inherits("ECBackgroundObject"))
        return false;
    for (ECBaseObject* member : withMembers({ const_cast<ECBaseObject*>(object) })) {
        if (qobject_cast<ECInstanceObject*>(member))
            return false;
    }
    return true;
}

bool ECInstanceObject::needsToWarnAboutOrphanedInstancesWhenDeletingObjects(const QList<ECBaseObject*>& objects)
{
    const QList<ECBaseObject*> going = withMembers(objects);
    QSet<QString> goingIdentifiers;
    QSet<ECObjectsContainer*> containers;
    for (ECBaseObject* object : going) {
        goingIdentifiers.insert(object->uniqueIdentifier());
        if (object->objectsContainer())
            containers.insert(object->objectsContainer());
    }
    const QSet<ECBaseObject*> goingSet(going.begin(), going.end());
    for (ECObjectsContainer* container : containers) {
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            auto* instance = qobject_cast<ECInstanceObject*>(object);
            if (instance && !goingSet.contains(instance) && goingIdentifiers.contains(instance->rootObjectIdentifier()))
                return true;
        }
    }
    return false;
}

void ECInstanceObject::setRootObjectIdentifier(const QString& identifier)
{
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

ECBaseObject* ECInstanceObject::liveRoot() const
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

const ECBaseObject* ECInstanceObject::rootObjectOfInstance() const
{
    if (ECBaseObject* root = liveRoot())
        return root;
    return m_snapshot.get();
}

void ECInstanceObject::connectToRoot()
{
    ECBaseObject* root = liveRoot();
    if (root == m_connectedRoot && root)
        return;
    QObject::disconnect(m_rootConnection);
    m_connectedRoot = root;
    if (root) {
        // The root's changes show in the instance at once.
        m_rootConnection = connect(root, &ECBaseObject::valueChanged, this, [this] {
            markContentDirty();
            emit valueChanged(QStringLiteral("rootObject"));
        });
    }
}

void ECInstanceObject::setObjectsContainer(ECObjectsContainer* container)
{
    ECBaseObject::setObjectsContainer(container);
    QObject::disconnect(m_containerConnection);
    if (container) {
        // The root may arrive after the instance (loading, undo of a delete).
        m_containerConnection = connect(container, &ECObjectsContainer::objectsWereAdded, this, [this] { connectToRoot(); });
    }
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
    const ECBaseObject* root = rootObjectOfInstance();
    if (!root)
        return {};
    return rootToInstance(root).map(root->outlinePath());
}

void ECInstanceObject::drawPlain(QPainter* painter) const
{
    const ECBaseObject* root = rootObjectOfInstance();
    if (!root || !painter)
        return;
    painter->save();
    painter->setTransform(rootToInstance(root), true);
    root->drawPlain(painter);
    painter->restore();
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

void ECInstanceObject::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    if (const auto* instance = qobject_cast<const ECInstanceObject*>(&source)) {
        if (const ECBaseObject* root = instance->rootObjectOfInstance())
            m_snapshot.reset(root->copy());
    }
}
