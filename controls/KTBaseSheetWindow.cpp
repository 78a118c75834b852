// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"

#include "controls/KTBaseSheet.h"
#include "platform/toolkit/TouchBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>

KTBaseSheetWindow::KTBaseSheetWindow(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // A change to no window leaves the answer as it was: while windows close, a window
        // manager passes through no window at all for a moment.
        if (!window)
            return;
        m_heldKeyboard = ownsWindow(window);
        if (m_heldKeyboard)
            m_keyboardWindow = window;
        else if (isVisible() && !m_ending && isOwnerWindow(window))
            // A click on the document window under an open sheet activates that window, whose
            // input the sheet blocks: the keyboard goes back to the sheet (or the alert over it).
            QMetaObject::invokeMethod(this, &KTBaseSheetWindow::takeKeyboardBack, Qt::QueuedConnection);
    });
}

bool KTBaseSheetWindow::isOwnerWindow(const QWindow* window) const
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    return owner && owner->windowHandle() == window;
}

void KTBaseSheetWindow::takeKeyboardBack()
{
    if (!isVisible() || m_ending || !isOwnerWindow(QGuiApplication::focusWindow()))
        return;
    QWindow* target = m_keyboardWindow && m_keyboardWindow->isVisible() ? m_keyboardWindow.data() : nullptr;
    if (target && target != windowHandle()) {
        target->raise();
        target->requestActivate();
        return;
    }
    raise();
    activateWindow();
}

bool KTBaseSheetWindow::ownsWindow(const QWindow* window) const
{
    const QWindow* own = windowHandle();
    for (; own && window; window = window->transientParent()) {
        if (window == own)
            return true;
    }
    return false;
}

TouchBar* KTBaseSheetWindow::touchBar() const { return m_baseSheet ? m_baseSheet->touchBar() : nullptr; }

QObject* KTBaseSheetWindow::touchBarObject() const { return touchBar(); }

void KTBaseSheetWindow::setSheetViews(QWidget* header, QWidget* content)
{
    m_header = header;
    m_content = content;
    layoutViews();
}

void KTBaseSheetWindow::layoutViews()
{
    const int headerHeight = m_header ? KTBaseSheet::HeaderHeight : 0;
    if (m_header)
        m_header->setGeometry(0, 0, width(), headerHeight);
    if (m_content)
        m_content->setGeometry(0, headerHeight, width(), qMax(0, height() - headerHeight));
}

void KTBaseSheetWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutViews();
}

void KTBaseSheetWindow::endSheet()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool heldKeyboard = focus ? ownsWindow(focus) : m_heldKeyboard;
    m_ending = true;
    QDialog::done(QDialog::Accepted);
    hide();
    m_ending = false;
    m_heldKeyboard = false;
    m_keyboardWindow.clear();
    // The window the sheet belonged to takes the keyboard back. Left to the window manager, an
    // alert over the sheet and the sheet closing right after it can leave no window active,
    // and the document then ignores every key. Never taken from another window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (heldKeyboard && owner && owner->isVisible())
        owner->activateWindow();
}

void KTBaseSheetWindow::reject()
{
    // Escape: the sheet cancels the proper way (closing, torn down and released).
    if (m_baseSheet && !m_ending && m_baseSheet->isOpen())
        m_baseSheet->cancelOperation();
    else
        QDialog::reject();
}

void KTBaseSheetWindow::closeEvent(QCloseEvent* event)
{
    if (m_baseSheet && !m_ending && m_baseSheet->isOpen()) {
        QPointer<KTBaseSheet> sheet = m_baseSheet;
        sheet->cancelOperation();
        // A sheet that stopped work instead of closing stays on screen.
        if (sheet && sheet->isOpen())
            event->ignore();
        else
            event->accept();
        return;
    }
    QDialog::closeEvent(event);
}
