// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's side of focus mode: redrawing the focused artboard and telling the delegates.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

// Moves the canvas into and out of focus mode, whose state m_focusMode holds. Each change goes in
// the same order: the state first, then the redraw, then the signal and the delegates, so that
// listeners already find the new state. validateFocusMode turns what has become of the focused
// objects into the matching announcement.
void ECDocumentCanvasView::redrawForFocusMode(const ECObjectsContainer* container)
{
    if (ECObjectsContainerLayer* layer = objectsContainerLayerForObjectsContainer(container))
        layer->setNeedsDisplay();
    scheduleLayerUpdate();
}

bool ECDocumentCanvasView::canEnterFocusModeForObjects(const QList<ECBaseObject*>& objects) const
{
    return m_focusMode.canEnter(objects);
}

void ECDocumentCanvasView::enterFocusModeForObjects(const QList<ECBaseObject*>& objects)
{
    if (!canEnterFocusModeForObjects(objects))
        return;
    // Changing from one focus to another is a full exit and a new entry, so delegates hear of the
    // end of the old focus before the start of the new one.
    if (isInFocusMode())
        exitFocusMode();
    const QList<ECBaseObject*> roots = m_focusMode.enter(objects);
    ECObjectsContainer* container = m_focusMode.container();
    // Makes the focused artboard the fallback of activeObjectsContainer for the time after the
    // focus ends.
    m_lastActiveContainer = container;
    redrawForFocusMode(container);
    // What lies outside the focus cannot stay selected.
    QList<ECBaseObject*> kept = selectedObjects();
    // Needs the new focus state, so it must come after enter().
    kept.removeIf([this](ECBaseObject* object) { return !objectIsSelectableInFocusMode(object); });
    setSelectedObjects(kept);
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate(
        [&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidEnterFocusMode(this, container, roots); });
    update();
}

void ECDocumentCanvasView::exitFocusMode()
{
    if (!isInFocusMode())
        return;
    // A QPointer, because the signal and the delegates run foreign code: if the artboard is
    // deleted meanwhile, the remaining calls get null and not a dangling pointer.
    const QPointer<ECObjectsContainer> container = m_focusMode.exit();
    redrawForFocusMode(container);
    emit valueChanged(QStringLiteral("isInFocusMode"));
    forEachDelegate([&](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, container); });
    update();
}

void ECDocumentCanvasView::addToObjectFocusModeRootObjects(const QList<ECBaseObject*>& objects)
{
    // Without a change to the roots nobody is told and nothing is redrawn.
    if (!m_focusMode.addRoots(objects))
        return;
    redrawForFocusMode(m_focusMode.container());
    forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) {
        delegate->canvasDidChangeRootLevelObjectsForFocusMode(this);
    });
    update();
}

void ECDocumentCanvasView::validateFocusMode()
{
    switch (m_focusMode.validate()) {
    case ECCanvasFocusMode::Validation::Unchanged:
        break;
    case ECCanvasFocusMode::Validation::RootsDropped:
        forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) {
            delegate->canvasDidChangeRootLevelObjectsForFocusMode(this);
        });
        break;
    // The artboard can still be redrawn here, so the ordinary exit does the work.
    case ECCanvasFocusMode::Validation::Lost:
        exitFocusMode();
        break;
    // No artboard is left to redraw or to name, so this skips exitFocusMode and tells the
    // delegates with a null container.
    case ECCanvasFocusMode::Validation::ArtboardGone:
        emit valueChanged(QStringLiteral("isInFocusMode"));
        forEachDelegate(
            [this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitFocusMode(this, nullptr); });
        break;
    }
}
