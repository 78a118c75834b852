// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECBackgroundObject.h"

#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECUndo.h"

#include <QImage>

namespace {
// Keeps one object the size of its artboard and at the back of the object list. Attaching it to a
// container is the central step: that swaps two signal connections, one for the container's size
// and one for added objects, and their handlers refit the frame or reorder the object. Both
// handlers stand still while the undo stack replays, because the recorded steps restore frame and
// order themselves.
const bool registered = ECBaseObject::registerKind<ECBackgroundObject>(QStringLiteral("Background"), QSizeF(500, 500));
}

ECBackgroundObject::ECBackgroundObject(ECObjectsContainer* container)
    : ECBaseObject(nullptr)
{
    // Set up before the container is known, so that a new background records no steps.
    setIsBackgroundObject(true);
    // The frame is set while the object is still detached; attaching comes last and connects the
    // handlers.
    if (container) {
        setFrame(QRectF(QPointF(), container->size()));
        setObjectsContainer(container);
    }
}

ECBackgroundObject* ECBackgroundObject::backgroundObjectForObjectsContainer(ECObjectsContainer* container)
{
    return new ECBackgroundObject(container);
}

void ECBackgroundObject::setObjectsContainer(ECObjectsContainer* container)
{
    ECBaseObject::setObjectsContainer(container);
    // The old connections go even when the new container is null, so a moved or detached object
    // stops following its former artboard.
    QObject::disconnect(m_sizeConnection);
    QObject::disconnect(m_addedConnection);
    if (!container)
        return;
    m_sizeConnection = connect(container, &ECObjectsContainer::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("size"))
            fitToContainer();
    });
    m_addedConnection = connect(container, &ECObjectsContainer::objectsWereAdded, this, [this](const QList<ECBaseObject*>& added) {
        if (added.contains(this))
            moveToBack();
    });
}

void ECBackgroundObject::fitToContainer()
{
    ECObjectsContainer* container = objectsContainer();
    // During undo and redo the frame comes back through its own recorded step.
    if (!container || (undoManager() && !ECUndo::isRecording(undoManager())))
        return;
    setFrame(QRectF(QPointF(), container->size()));
}

void ECBackgroundObject::moveToBack()
{
    ECObjectsContainer* container = objectsContainer();
    if (!container || enclosingGroupObject() || (undoManager() && !ECUndo::isRecording(undoManager())))
        return;
    // An index of -1 means the object is not in the list and 0 means it is already at the back;
    // neither needs a reorder.
    if (container->objects().indexOf(this) > 0)
        container->reorderObject(this, 0);
}

bool ECBackgroundObject::canBeIncludedAsSubObjectInGroup(const ECGroupObject* group) const
{
    (void)group;
    return false;
}

QImage ECBackgroundObject::createIconImage(const QSize& size) const
{
    // A filled artboard with a smaller shape standing in front of it.
    QPainterPath board;
    board.addRect(QRectF(0, 0, 100, 80));
    QPainterPath shape;
    shape.addEllipse(QRectF(30, 20, 40, 40));
    // Subtraction leaves a round hole, 40 across and centred at (50, 40) in the 100 by 80 board.
    return ECObjectIconPainter::iconFromPath(board.subtracted(shape), size);
}
