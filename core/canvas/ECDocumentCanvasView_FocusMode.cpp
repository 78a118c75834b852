// SPDX-License-Identifier: GPL-3.0-or-later
// Focus mode: work on some objects of one artboard while the rest stays faint and out of reach.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"

bool ECDocumentCanvasView::canEnterFocusModeForObjects(const QList<ECBaseObject*>& objects) const
{
    if (objects.isEmpty())
        return false;
    ECObjectsContainer* container = nullptr;
    for (ECBaseObject* object : objects) {
        if (!object || !object->objectsContainer() || !object->objectsContainer()->containsObject(object))
            return false;
        if (container && object->objectsContainer() != container)
            return false;
        container = object->objectsContainer();
    }
    return objectsContainerLayerForObjectsContainer(container) != nullptr;
}

void ECDocumentCanvasView::enterFocusModeForObjects(const QList<ECBaseObject*>& objects)
{
    if (!canEnterFocusModeForObjects(objects))
        return;
    if (isInFocusMode())
        exitFocusMode();
    ECObjectsContainer* container = objects.first()->objectsContainer();
    m_focusContainer = container;
    m_focusRoots.clear();
    const QList<ECBaseObject*> roots = ECObjectsContainer::rootObjectsOfObjects(objects);
    for (ECBaseObject* root : roots)
        m_focusRoots.append(root);
    m_lastActiveContainer = container;
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container))
        layer->setNeedsDisplay();
    scheduleLayerUpdate();
    // What lies outside the focus cannot stay selected.
    QList<ECBaseObject*> kept = selectedObjects();
    kept.removeIf([this](ECBaseObject* object) { return !objectIsSelectableInFocusMode(object); });
    setSelectedObjects(kept);
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidEnterFocusMode(this, container, roots); });
    update();
}

void ECDocumentCanvasView::exitFocusMode()
{
    if (!m_focusContainer)
        return;
    QPointer<ECObjectsContainer> container = m_focusContainer;
    m_focusContainer = nullptr;
    m_focusRoots.clear();
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container))
        layer->setNeedsDisplay();
    scheduleLayerUpdate();
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, container); });
    update();
}

QList<ECBaseObject*> ECDocumentCanvasView::rootLevelObjectsForFocusMode() const
{
    QList<ECBaseObject*> roots;
    if (!m_focusContainer)
        return roots;
    for (const QPointer<ECBaseObject>& root : m_focusRoots) {
        if (root)
            roots.append(root);
    }
    return roots;
}

void ECDocumentCanvasView::addToObjectFocusModeRootObjects(const QList<ECBaseObject*>& objects)
{
    if (!m_focusContainer)
        return;
    QList<ECBaseObject*> combined = rootLevelObjectsForFocusMode();
    bool added = false;
    for (ECBaseObject* object : objects) {
        if (!object || object->objectsContainer() != m_focusContainer || !m_focusContainer->containsObject(object) || combined.contains(object))
            continue;
        combined.append(object);
        added = true;
    }
    if (!added)
        return;
    const QList<ECBaseObject*> roots = ECObjectsContainer::rootObjectsOfObjects(combined);
    if (roots == rootLevelObjectsForFocusMode())
        return;
    m_focusRoots.clear();
    for (ECBaseObject* root : roots)
        m_focusRoots.append(root);
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(m_focusContainer))
        layer->setNeedsDisplay();
    scheduleLayerUpdate();
    forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidChangeRootLevelObjectsForFocusMode(this); });
    update();
}

void ECDocumentCanvasView::validateFocusMode()
{
    if (!isInFocusMode() && m_focusRoots.isEmpty())
        return;
    if (!m_focusContainer || !objectsContainerLayerForObjectsContainer(m_focusContainer)) {
        if (m_focusContainer)
            exitFocusMode();
        else {
            // The artboard itself went away.
            m_focusRoots.clear();
            emit valueChanged(QStringLiteral("isInFocusMode"));
            forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, nullptr); });
        }
        return;
    }
    const qsizetype before = m_focusRoots.size();
    m_focusRoots.removeIf([this](const QPointer<ECBaseObject>& root) { return !root || !m_focusContainer->containsObject(root); });
    if (m_focusRoots.isEmpty()) {
        exitFocusMode();
        return;
    }
    if (m_focusRoots.size() != before)
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidChangeRootLevelObjectsForFocusMode(this); });
}

bool ECDocumentCanvasView::objectIsSelectableInFocusMode(const ECBaseObject* object) const
{
    if (!m_focusContainer)
        return true;
    if (!object || object->objectsContainer() != m_focusContainer)
        return false;
    for (const ECBaseObject* o = object; o; o = o->enclosingGroupObject()) {
        for (const QPointer<ECBaseObject>& root : m_focusRoots) {
            if (root == o)
                return true;
        }
    }
    return false;
}
