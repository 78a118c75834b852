// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

/*
 * ECBackgroundObject — covers its whole artboard and stays behind everything: its frame
 * follows the artboard's size, it goes to the back when it is added, and it is never
 * put into a group.
 */
class ECBackgroundObject : public ECBaseObject {
    Q_OBJECT

public:
    explicit ECBackgroundObject(ECObjectsContainer* container = nullptr);

    // A background sized to the container (not yet added to it).
    static ECBackgroundObject* backgroundObjectForObjectsContainer(ECObjectsContainer* container);

    void setObjectsContainer(ECObjectsContainer* container) override;
    bool canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const override;
    QImage createIconImage(const QSize& size) const override;

private:
    void fitToContainer();
    void moveToBack();

    QMetaObject::Connection m_sizeConnection;
    QMetaObject::Connection m_addedConnection;
};
