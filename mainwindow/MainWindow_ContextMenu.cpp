// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

// Filled by the issue "Object context menu".
QMenu* MainWindow::canvasRequestsMenuForHitObjects(ECDocumentCanvasView* canvas, const QList<ECBaseObject*>& hitObjects)
{
    (void)canvas;
    (void)hitObjects;
    return nullptr;
}
