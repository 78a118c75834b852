// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "panels/ObjectsOptionsMenuBuilder.h"
#include "panels/layers/LayersContentView.h"

#include <QMenu>

// Builds the canvas menu from the current selection and the given hit objects, with a new builder
// for each request; a null canvas gives a null menu, so callers must check.
QMenu* MainWindow::canvasRequestsMenuForHitObjects(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& hitObjects)
{
    if (!canvas)
        return nullptr;
    auto* builder = new ObjectsOptionsMenuBuilder(canvas, qobject_cast<LayersContentView*>(layersContentView()), this);
    return builder->menuForSelectedObjects(canvas->selectedObjects(), hitObjects, devicePixelRatioF());
}
