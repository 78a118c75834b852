// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/BaseFloatingWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/toolkit/WindowUpdateTimer.h"

#include <QMouseEvent>

// Answers the canvas's callbacks by refreshing the parts of the window that depend on it.
// Selection, focus mode and modifier help changes update the bars, while scrolling and handle
// updates move or close the open colour pickers. Events are filtered too: while a floating widget
// is visible, mouse button and key events are refused and other types pass. The type alone cannot
// reveal a drag, so canvasShouldHandleEvent settles mouse moves before it asks this function.
bool MainWindow::shouldHandleEventType(int eventType, bool anyWidgetVisible)
{
    if (!anyWidgetVisible)
        return true;
    switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return false;
    default:
        return true;
    }
}

// With a floating widget open, hover moves still pass but left-button drags are refused. The test
// reads buttons() because button() is NoButton for every move event.
bool MainWindow::canvasShouldHandleEvent(ECDocumentCanvasView* canvas, QEvent* event)
{
    (void)canvas;
    const bool anyVisible = BaseFloatingWidget::isAnyWidgetVisible();
    // A move counts as a left-button drag only while the button is held.
    if (event->type() == QEvent::MouseMove)
        return !anyVisible || !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
    return shouldHandleEventType(event->type(), anyVisible);
}

void MainWindow::zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas)
{
    canvasViewDidChangeZoomFactor(canvas);
}

void MainWindow::scrollOffsetOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    updateAndValidateCurrentInPlaceColorPickerWidgets();
}

void MainWindow::canvasDidUpdateHandles(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    updateAndValidateCurrentInPlaceColorPickerWidgets();
}

// The request counts as handled even when no picker opens, for example because the associated
// handle already has one.
bool MainWindow::canvasRequestsEditOfColorHandle(ECDocumentCanvasView* canvas, ECColorHandle* colorHandle,
                                                 const QPointF& atViewPoint, QObject* withAssociatedHandle)
{
    (void)canvas;
    (void)atViewPoint;
    showInPlaceColorPickerWidgetForColorHandle(colorHandle, withAssociatedHandle);
    return true;
}

void MainWindow::selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    updateTouchBarItemStates();
    validateCanvasButtonBar();
    m_updateTimer->scheduleUpdate();
}

void MainWindow::canvasDidEnterFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer,
                                         const QList<ECBaseObject*>& andRootObjects)
{
    (void)canvas;
    (void)forObjectContainer;
    (void)andRootObjects;
    validateCanvasButtonBar();
}

void MainWindow::canvasDidExitFocusMode(ECDocumentCanvasView* canvas, ECObjectsContainer* forObjectContainer)
{
    (void)canvas;
    (void)forObjectContainer;
    validateCanvasButtonBar();
}

void MainWindow::canvasDidChangeModifierHelpStack(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    updateCanvasButtonBar();
}
