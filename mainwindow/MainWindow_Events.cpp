// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"

#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarCustomizationDialog.h"
#include "platform/toolkit/TouchBarStrip.h"
#include "platform/toolkit/TouchBarStripWindow.h"

#include "controls/BaseFloatingWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/toolkit/ResponderChain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A read-only line edit does not count as text entry, whereas spin boxes and both multi-line
// editors count in any state. A null widget fails every cast and gives false.
bool isTextEntry(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

// Both key paths, keyPressEvent and the menu shortcut, rest on this one test. With no canvas, only
// a visible floating widget can refuse.
bool MainWindow::deleteKeyMayDelete() const
{
    if (BaseFloatingWidget::isAnyWidgetVisible())
        return false;
    return !(m_documentCanvasView && m_documentCanvasView->userIsCurrentlyModifyingObjects());
}

bool MainWindow::deleteFromKey()
{
    // Through the chain, so the document's validation decides (a read-only version, no selection).
    return deleteKeyMayDelete() && m_chain->perform(QStringLiteral("delete"), this);
}

// For "delete" the answer is inverted: the window claims the action just when deletion must be
// refused, and validateAction then returns false for it. With a floating widget visible, for
// example, deleteKeyMayDelete() is false, so this returns true.
bool MainWindow::respondsToAction(const QString& actionName) const
{
    // The menu's Delete shortcut bypasses keyPressEvent: the window steps in to refuse it.
    if (actionName == QLatin1String("delete"))
        return !deleteKeyMayDelete();
    return actionName == QLatin1String("toggleRenderMode") || actionName == QLatin1String("toggleTouchBarStrip")
        || actionName == QLatin1String("customizeTouchBar");
}

bool MainWindow::validateAction(const QString& actionName, QAction* item)
{
    if (actionName == QLatin1String("toggleRenderMode"))
        return m_documentCanvasView && myDocument() && !Document::showsReadOnlyVersion;
    if (actionName == QLatin1String("toggleTouchBarStrip")) {
        // Validation also refreshes the check mark, which is how the menu follows a change made by
        // performAction. The item may be null.
        if (item)
            item->setChecked(TouchBarStripWindow::isEnabledByUser());
        return true;
    }
    if (actionName == QLatin1String("customizeTouchBar")) {
        TouchBar* bar = touchBarForCustomization();
        return bar && bar->isCustomizable();
    }
    // A claimed "delete" ends here, and this false is what refuses it.
    return false;
}

bool MainWindow::performAction(const QString& actionName, QObject* sender)
{
    if (actionName == QLatin1String("toggleRenderMode")) {
        toggleRenderMode(sender);
        return true;
    }
    if (actionName == QLatin1String("toggleTouchBarStrip")) {
        TouchBarStripWindow::setEnabledByUser(!TouchBarStripWindow::isEnabledByUser());
        return true;
    }
    if (actionName == QLatin1String("customizeTouchBar")) {
        TouchBar* bar = touchBarForCustomization();
        // Tested again here because the action can be performed without a validation just before
        // it.
        if (!bar || !bar->isCustomizable())
            return false;
        TouchBarCustomizationDialog::openForWindow(bar, this);
        return true;
    }
    return false;
}

// Cases that return have accepted the event, which stops it from travelling further. Those that
// break hand it to the base class.
void MainWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A field passes Return on after committing its value; the value was the point, so
        // the tool mode stays and the field keeps the keyboard.
        if (isTextEntry(QApplication::focusWidget())) {
            event->accept();
            return;
        }
        if (m_documentCanvasView && m_documentCanvasView->isInSingleObjectToolMode()) {
            m_documentCanvasView->exitSingleObjectToolMode();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // The key is consumed even if the chain finds nothing to delete. When deletion is refused,
        // the event goes to the base class instead.
        if (deleteKeyMayDelete()) {
            deleteFromKey();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_documentCanvasView) {
            // Escape works in stages: the canvas gets the first chance, then a canvas without
            // focus receives it, and only when it already has focus does the key reach the base
            // class.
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
