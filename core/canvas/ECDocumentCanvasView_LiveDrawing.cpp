// SPDX-License-Identifier: GPL-3.0-or-later
// While objects are dragged, the layer's picture leaves them out and the canvas draws them
// live on top, so that a step of the drag costs one object's drawing, not the artboard's.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"

#include <QPainter>

void ECDocumentCanvasView::setLiveDrawnObjects(const QList<QPointer<ECBaseObject>>& objects)
{
    QList<QPointer<ECBaseObject>> live;
    ECObjectsContainer* container = nullptr;
    for (const QPointer<ECBaseObject>& object : objects) {
        if (!object || !object->objectsContainer())
            continue;
        if (!container)
            container = object->objectsContainer();
        if (object->objectsContainer() == container)
            live.append(object);
    }
    if (live == m_liveObjects && container == m_liveContainer)
        return;
    m_liveObjects = live;
    m_liveContainer = container;
    scheduleLayerUpdate();
    update();
}

bool ECDocumentCanvasView::changeConcernsOnlyLiveDrawnObjects(const ECObjectsContainer* container,
                                                              const QList<ECBaseObject*>& objects) const
{
    if (!m_liveContainer || container != m_liveContainer || objects.isEmpty() || m_liveObjects.isEmpty())
        return false;
    // Until a picture without the live objects has arrived, the cached one still shows them
    // where they were: a change to them must renew it (a flick ends before that picture comes).
    const ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container);
    if (!layer || layer->cachedImage().isNull())
        return false;
    const QSet<QString> excluded = layer->cachedState().excludedRootIdentifiers;
    for (const QPointer<ECBaseObject>& object : m_liveObjects) {
        if (!object || !excluded.contains(object->uniqueIdentifier()))
            return false;
    }
    for (const ECBaseObject* object : objects) {
        bool live = false;
        for (const ECBaseObject* o = object; o && !live; o = o->enclosingGroupObject()) {
            for (const QPointer<ECBaseObject>& candidate : m_liveObjects) {
                if (candidate == o) {
                    live = true;
                    break;
                }
            }
        }
        if (!live)
            return false;
    }
    return true;
}

void ECDocumentCanvasView::paintLiveDrawnObjects(QPainter* painter, ECObjectsContainerLayer* layer)
{
    // Whatever the picture left out is drawn here, also after the drag until the next
    // picture arrives, so that nothing blinks away.
    const QSet<QString> excluded = layer->cachedState().excludedRootIdentifiers;
    ECObjectsContainer* container = layer->objectsContainer();
    if (excluded.isEmpty() || !container || layer->cachedImage().isNull())
        return;
    QList<ECBaseObject*> objects;
    for (const QString& identifier : excluded) {
        if (ECBaseObject* object = container->objectWithUniqueIdentifier(identifier); object && object->enabled())
            objects.append(object);
    }
    if (objects.isEmpty())
        return;
    // Back to front, as the artboard stacks them.
    const QList<ECBaseObject*> order = container->allObjectsIncludingSubObjects();
    std::sort(objects.begin(), objects.end(),
              [&order](ECBaseObject* a, ECBaseObject* b) { return order.indexOf(a) < order.indexOf(b); });
    ECCompositor* compositor = layer->compositor();
    if (!compositor)
        return;
    compositor->setRenderingMode(m_renderingMode);
    painter->save();
    const QPointF origin = convertPointFromDocumentToView(container->position());
    painter->translate(origin);
    painter->scale(m_zoom, m_zoom);
    if (container->clipsToBounds())
        painter->setClipRect(QRectF(QPointF(), container->size()), Qt::IntersectClip);
    const QRectF visible = visibleRectInDocument().translated(-container->position());
    compositor->drawObjectRepresentationsOnlyIncludingObjects(objects, visible, true, QColor(), painter, false,
                                                              m_zoom * devicePixelRatioF());
    painter->restore();
}
