// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/BaseFloatingWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/appkit/ResponderChain.h"

#include <QKeyEvent>

bool MainWindow::deleteKeyMayDelete() const
{
    if (BaseFloatingWidget::isAnyWidgetVisible())
        return false;
    return !(m_documentCanvasView && m_documentCanvasView->userIsCurrentlyModifyingObjects());
}

bool MainWindow::deleteFromKey()
{
    // Through the chain, so the document's validation decides (viewing mode, no selection).
    return deleteKeyMayDelete() && m_chain->perform(QStringLiteral("delete"), this);
}

bool MainWindow::respondsToAction(const QString& actionName) const
{
    // The menu's Delete shortcut bypasses keyPressEvent: the window steps in to refuse it.
    return actionName == QLatin1String("delete") && !deleteKeyMayDelete();
}

bool MainWindow::validateAction(const QString& actionName, QAction* item)
{
    (void)actionName;
    (void)item;
    return false;
}

bool MainWindow::performAction(const QString& actionName, QObject* sender)
{
    (void)actionName;
    (void)sender;
    return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_documentCanvasView && m_documentCanvasView->isInSingleObjectToolMode()) {
            m_documentCanvasView->exitSingleObjectToolMode();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (deleteKeyMayDelete()) {
            deleteFromKey();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_documentCanvasView) {
            if (m_documentCanvasView->handleESCKeyEvent(event)) {
                event->accept();
                return;
            }
            if (!m_documentCanvasView->hasFocus()) {
                m_documentCanvasView->setFocus(Qt::ShortcutFocusReason);
                event->accept();
                return;
            }
        }
        break;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}
