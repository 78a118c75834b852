// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/model/ECEditingOperations.h"
#include "core/model/ECObjectsContainer.h"

// Puts the canvas's conditions in front of the shared editing operations and selects what they
// produce. Both actions repeat their own can-check first, so a caller that skipped it gets an
// empty list and no change.
bool ECDocumentCanvasView::canAddObjectsFromPasteboard(const QMimeData* pasteboard) const
{
    return m_isUserEditable && activeObjectsContainer() && ECEditingOperations::canAddObjectsFromPasteboard(pasteboard);
}

QList<ECBaseObject*> ECDocumentCanvasView::addObjectsFromPasteboard(const QMimeData* pasteboard)
{
    if (!canAddObjectsFromPasteboard(pasteboard))
        return {};
    const QList<ECBaseObject*> added
        = ECEditingOperations::addObjectsFromPasteboard(pasteboard, activeObjectsContainer());
    // An empty result keeps the current selection; passing the empty list on would clear it.
    if (!added.isEmpty())
        setSelectedObjects(added);
    return added;
}

bool ECDocumentCanvasView::canConvertObjectsToPathObjects(const QList<ECBaseObject*>& objects) const
{
    return m_isUserEditable && ECEditingOperations::canConvertObjectsToPathObjects(objects);
}

QList<ECBaseObject*> ECDocumentCanvasView::convertObjectsToPathObjects(const QList<ECBaseObject*>& objects)
{
    if (!canConvertObjectsToPathObjects(objects))
        return {};
    const QList<ECBaseObject*> paths = ECEditingOperations::convertObjectsToPathObjects(objects);
    // The new paths take over the selection from the objects that were converted; when nothing was
    // converted the selection stays.
    if (!paths.isEmpty())
        setSelectedObjects(paths);
    return paths;
}
