// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

#include <QPointer>

// A group owns its sub-objects (index 0 at the back). Its frame is the bounds of its
// members; moving or scaling the group moves or scales them. Members combine by their
// enclosingGroupObjectCombineMode (0 add, 1 subtract, 2 intersect, 3 exclude).
class ECGroupObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(QList<ECBaseObject*> subObjects READ subObjects STORED false)
    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setIsCollapsed)
    Q_PROPERTY(bool isolatesBlending READ isolatesBlending WRITE setIsolatesBlending STORED false)
    // The member whose styles draw the combined shape, for the inspector's link to it.
    Q_PROPERTY(ECBaseObject* combinedStyleMember READ combinedStyleMember STORED false)

public:
    // While a group is filled in one go (an import), its frame is fitted once when the last
    // deferral ends instead of after every member: fitting goes over all members, so fitting
    // after each would cost the square of their number.
    class FrameFitDeferral {
    public:
        explicit FrameFitDeferral(ECGroupObject* group);
        ~FrameFitDeferral();
        FrameFitDeferral(const FrameFitDeferral&) = delete;
        FrameFitDeferral& operator=(const FrameFitDeferral&) = delete;

    private:
        QPointer<ECGroupObject> m_group;
    };

    explicit ECGroupObject(ECObjectsContainer* container = nullptr);
    ~ECGroupObject() override;

    QList<ECBaseObject*> subObjects() const { return m_subObjects; }
    int subObjectsCount() const { return int(m_subObjects.size()); }

    // Inserts at index (clamped; 0 = back). Records undo when the group is in a document.
    void addSubObject(ECBaseObject* object, int atIndex);
    void addSubObject(ECBaseObject* object) { addSubObject(object, subObjectsCount()); }
    // Moves a member to its final index after removal. Undoable.
    void reorderSubObject(ECBaseObject* object, qint64 toIndex);

    bool isCollapsed() const { return m_isCollapsed; }
    void setIsCollapsed(bool collapsed); // interface state: announced, no undo step

    // Members that blend mix only with the members below them, not with what lies under the
    // group. Undoable.
    bool isolatesBlending() const { return m_isolatesBlending; }
    void setIsolatesBlending(bool isolates);
    // Whether a member at any depth has a blend mode other than normal.
    bool hasBlendingMember() const;

    // Members and their members, depth first, back to front.
    QList<ECBaseObject*> collectAllSubObjectsRecursively() const;
    static bool canCreateGroupFromObjects(const QList<ECBaseObject*>& objects);
    bool containsObjectRecursively(const ECBaseObject* object) const;

    // The group's frame follows its members.
    void updateFrameFromSubObjects();

    QPainterPath outlinePath() const override;
    // Whether any enabled member after the first subtracts, intersects or excludes.
    bool combinesMembers() const;
    // A combining group without a fill of its own is drawn with the styles of its backmost
    // shown member: that member, else null.
    ECBaseObject* combinedStyleMember() const;
    // Joins enabled members' outlines (given in group coordinates, in member order) by their
    // combine modes. Drawing and hit testing both use it, so they agree on every pixel.
    struct MemberOutline {
        QPainterPath path;
        int combineMode = 0;
    };
    static QPainterPath combineMemberOutlines(const QList<MemberOutline>& members);
    void drawPlain(QPainter* painter) const override;
    QRectF transformedBoundingRect() const override;
    bool hasAnyContentToPreview() const override;
    bool canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const override;
    void setObjectsContainer(ECObjectsContainer* container) override;
    QVariantList propertyEditDictionaries() const override;
    void teardown() override;

    // Raw list edits for undo steps and the archive: no undo and no notification.
    void insertSubObjectRaw(ECBaseObject* object, int index);
    void takeSubObjectRaw(ECBaseObject* object);

protected:
    void copyAdditionalDataFrom(const ECBaseObject& source) override;
    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

private:
    friend class ECObjectsContainer;
    friend class ECBaseObject;
    friend class ECUnarchiver;
    void onFrameChangedByUser(const QRectF& oldFrame, const QRectF& newFrame);
    // This group's own frame from its members, no further.
    void fitFrameToSubObjects();

    QList<ECBaseObject*> m_subObjects;
    bool m_isCollapsed = false;
    bool m_isolatesBlending = false;
    bool m_updatingFrame = false;
    int m_frameFitDeferrals = 0;
    bool m_frameFitPending = false;
};
