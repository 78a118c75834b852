// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

#include <QPointer>
#include <QTransform>

#include <memory>
#include <optional>

/*
 * ECInstanceObject — shows another object (its root) live, stretched into its own frame:
 * the root as it is drawn, every member with its own styles. The instance's own styles
 * apply to that picture as a whole. The root is kept by identifier, so archives and copies
 * of the whole artboard keep the link; a copy of the instance alone carries a snapshot of
 * the root to draw from.
 */
class ECInstanceObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(QString rootObjectIdentifier READ rootObjectIdentifier WRITE setRootObjectIdentifier)
    // The object shown, for the inspector's link to it; null while it is missing.
    Q_PROPERTY(ECBaseObject* rootObject READ rootObject STORED false)

public:
    explicit ECInstanceObject(ECObjectsContainer* container = nullptr);
    ~ECInstanceObject() override;

    // Objects that can be shown by an instance: not instances themselves and not groups
    // holding instances (no chains, no loops), and not backgrounds.
    static bool isRootObjectValidForInstanceObject(const ECBaseObject* object);
    // True when an instance outside the given objects shows one of them (or one of their
    // members): deleting them would leave it empty.
    static bool needsToWarnAboutOrphanedInstancesWhenDeletingObjects(const QList<ECBaseObject*>& objects);
    // True when placing the object inside the group would let an instance show itself: an
    // instance among its members shows the group or a group around it, directly or through
    // the instances its root holds. Chains of any length are followed without recursion.
    static bool wouldCloseCycleInGroup(const ECBaseObject* object, const ECGroupObject* group);

    QString rootObjectIdentifier() const { return m_rootObjectIdentifier; }
    void setRootObjectIdentifier(const QString& identifier);
    // False (and nothing changes) for an object that cannot be a root.
    bool setRootObjectOfInstance(ECBaseObject* object);
    // The root in the instance's document, else the snapshot a lone copy carries.
    const ECBaseObject* rootObjectOfInstance() const;
    // The live root in the instance's document (no snapshot).
    ECBaseObject* rootObject() const { return liveRoot(); }

    // The picture the instance shows, for whoever draws it. While one lives the instance
    // counts as being drawn on this thread: an instance met again inside it (a cycle, only
    // possible in a hostile file or while an edit settles) has no root there.
    class Picture {
    public:
        explicit Picture(const ECInstanceObject* instance);
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
        // The object to draw with its styles; null without one, on a cycle, or when the
        // root's frame is degenerate.
        const ECBaseObject* root() const { return m_root; }
        // The coordinates the root is drawn in (its artboard's) to the instance's object
        // coordinates: the root's frame stretched onto the instance's.
        const QTransform& toInstance() const { return m_toInstance; }

    private:
        const ECBaseObject* m_root = nullptr;
        QTransform m_toInstance;
        bool m_entered = false;
    };

    // While one lives on this thread, instances placed into artboards wait; when the last one
    // goes, they find their roots through one index per document. A document of many
    // instances would otherwise be searched whole once per instance as it loads.
    class DeferredConnections {
    public:
        DeferredConnections();
        ~DeferredConnections();
        DeferredConnections(const DeferredConnections&) = delete;
        DeferredConnections& operator=(const DeferredConnections&) = delete;
    };

    // The root or something inside it changed in the given artboard: the instance's picture
    // is redrawn, and its own artboard told when it is another.
    void rootDidChange(const ECObjectsContainer* changedContainer);

    void setObjectsContainer(ECObjectsContainer* container) override;
    QPainterPath outlinePath() const override;
    void drawPlain(QPainter* painter) const override;
    QImage createIconImage(const QSize& size) const override;
    bool hasAnyContentToPreview() const override { return rootObjectOfInstance() != nullptr; }
    QVariantList propertyEditDictionaries() const override;

protected:
    void copyAdditionalDataFrom(const ECBaseObject& source) override;

private:
    ECBaseObject* liveRoot() const;
    // The object the identifier names in this document (valid as a root or not), never this.
    ECBaseObject* namedRoot() const;
    bool isConnectedRootCurrent() const;
    QTransform rootToInstance(const ECBaseObject* root) const;
    void connectToRoot();
    // With the root already looked up, and whether it may be shown when that is known.
    void connectToRoot(ECBaseObject* root, std::optional<bool> valid);
    void connectToContainer();
    void connectToAddedObjects(const QList<ECBaseObject*>& objects);

    QString m_rootObjectIdentifier;
    // The root found last, kept even when it may not be shown (an instance, a group holding
    // one) so that it is not searched for again at every draw.
    QPointer<ECBaseObject> m_connectedRoot;
    bool m_rootValid = false;
    QMetaObject::Connection m_rootConnection;
    QMetaObject::Connection m_containerConnection;
    std::unique_ptr<ECBaseObject> m_snapshot;
    // The document's watcher that tells this instance of changes inside its root, and the
    // root it watches for it.
    QPointer<QObject> m_watcher;
    const ECBaseObject* m_watchedRoot = nullptr;
    void watchRoot(ECBaseObject* root);
};
