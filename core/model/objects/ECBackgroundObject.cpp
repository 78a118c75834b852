// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECBackgroundObject.h"

#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECUndo.h"

#include <QImage>

namespace {
const bool registered = ECBaseObject::registerKind<ECBackgroundObject>(QStringLiteral("Background"), QSizeF(500, 500));
}

ECBackgroundObject::ECBackgroundObject(ECObjectsContainer* container)
    : ECBaseObject(nullptr)
{
    // Set up before the container is known, so that a new background records no steps.
    setIsBackgroundObject(true);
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
    QObject::disconnect(m_sizeConnection);
    if (!container)
        return;
    m_sizeConnection = connect(container, &ECObjectsContainer::valueChanged, this, [this](const QString& key) {
        if (key == QLatin1String("size"))
            fitToContainer();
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
    return ECObjectIconPainter::iconFromPath(board.subtracted(shape), size);
}
