// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentView.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECGroupObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "panels/tools/ToolsContentViewButtonItemView.h"

// Enables and disables the tool buttons to match the canvas. validateItems first moves the
// subscription to the current canvas and then checks each item; a change of that canvas's
// activeObjectsContainer leads back into validateItems.
void ToolsContentView::observeCanvas()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    // Without this check each validation would add another connection to the same canvas.
    if (m_observedCanvas == canvas)
        return;
    // Drops the former canvas first, so it can no longer trigger validation. With no new canvas,
    // no connection remains.
    disconnect(m_canvasConnection);
    m_observedCanvas = canvas;
    if (canvas) {
        m_canvasConnection = connect(canvas, &ECDocumentCanvasView::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("activeObjectsContainer"))
                validateItems();
        });
    }
}

void ToolsContentView::validateItems()
{
    if (isTornDown())
        return;
    observeCanvas();
    for (BaseToolsContentViewItemView* item : items())
        validateItem(item);
}

void ToolsContentView::validateItem(BaseToolsContentViewItemView* item)
{
    auto* button = qobject_cast<ToolsContentViewButtonItemView*>(item);
    if (!button)
        return;
    ECDocumentCanvasView* canvas = documentCanvasView();
    // Without a window document the buttons would send to nobody.
    if (!canvas || !canvas->activeObjectsContainer() || !targetDocument()) {
        button->setEnabled(false);
        return;
    }
    const QString identifier = button->itemIdentifier();
    // Identifiers without a rule below, such as AddPath, stay enabled.
    bool enabled = true;
    if (identifier == QLatin1String("AddInstance")) {
        const QList<ECBaseObject*> selected = canvas->selectedObjects();
        // The size test also guards first(), which must not be called on an empty list.
        enabled = selected.size() == 1 && ECInstanceObject::isRootObjectValidForInstanceObject(selected.first());
    } else if (identifier == QLatin1String("AddGroup")) {
        enabled = ECGroupObject::canCreateGroupFromObjects(canvas->allSelectedRootObjects());
    } else if (identifier == QLatin1String("AddBackground")) {
        enabled = !canvas->isInFocusMode();
    }
    button->setEnabled(enabled);
}
