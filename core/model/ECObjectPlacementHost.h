// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>

class ECBaseObject;
class ECObjectsContainer;

// What placing a new object asks of the view it is placed in: the model declares it and the
// canvas answers, so the model never reaches up to a view by property or method name.
class ECObjectPlacementHost {
public:
    virtual ~ECObjectPlacementHost() = default;
    virtual double placementZoomFactor() const = 0;
    // The part of the container on screen, in the container's coordinates; a null rect when
    // the view does not show the container.
    virtual QRectF placementVisibleRect(const ECObjectsContainer* container) const = 0;
    virtual QList<ECBaseObject*> placementSelectedObjects() const = 0;
};
