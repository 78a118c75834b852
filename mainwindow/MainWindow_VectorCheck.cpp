// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/VectorExportComplaintsWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"

#include <QToolBar>

// Opens a floating widget with the vector export complaints about the canvas's active container,
// attached to the sending view or, for a sender that is no widget, near the bottom right of the
// content. The widget receives the window and the name of the method below, which selects the
// object to reveal.
void MainWindow::checkForVectorExport(QObject* sender)
{
    ECObjectsContainer* container = m_documentCanvasView ? m_documentCanvasView->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    auto* widget = BaseFloatingWidget::create<VectorExportComplaintsWidget>(
        container, QStringLiteral("vectorExportComplaintsWidgetWantsToRevealObject"), this);
    if (auto* view = qobject_cast<QWidget*>(sender)) {
        // Below a tool bar button: upwards would cover the title and menu bars.
        int edge = 3;
        // The button may sit several levels deep, so the parents are searched up to the first tool
        // bar.
        for (QWidget* ancestor = view; ancestor; ancestor = ancestor->parentWidget()) {
            if (qobject_cast<QToolBar*>(ancestor)) {
                edge = 1;
                break;
            }
        }
        widget->showAttachedToView(view, QSize(), edge);
    } else {
        QWidget* content = centralWidget() ? centralWidget() : this;
        widget->showAtPoint(QPoint(content->width() - 20, content->height() - 10), content);
    }
    // A widget that did not open is released here.
    if (!widget->isOpen())
        widget->deleteLater();
}

void MainWindow::vectorExportComplaintsWidgetWantsToRevealObject(QObject* object)
{
    // The cast gives null for a null or foreign object, and the selection then stays as it was.
    auto* baseObject = qobject_cast<ECBaseObject*>(object);
    if (!baseObject || !m_documentCanvasView)
        return;
    m_documentCanvasView->setSelectedObjects({ baseObject });
}
