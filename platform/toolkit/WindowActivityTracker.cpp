// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/WindowActivityTracker.h"

#include "platform/toolkit/WindowState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WindowActivityTracker::WindowActivityTracker(QObject* parent)
    : QObject(parent)
{
}

WindowActivityTracker& WindowActivityTracker::shared()
{
    // Owned by the application object; made again for a later application object (tests).
    static QPointer<WindowActivityTracker> tracker;
    if (!tracker) {
        tracker = new WindowActivityTracker(qApp);
        tracker->followApplication();
    }
    return *tracker;
}

void WindowActivityTracker::followApplication()
{
    // Queued: QApplication updates its active widget window after the focus window changes.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowActivityTracker::update, Qt::QueuedConnection);
    m_main = documentWindowOf(currentActiveWindow());
}

void WindowActivityTracker::update() { activeWindowChanged(currentActiveWindow()); }

void WindowActivityTracker::activeWindowChanged(QWidget* activeWindow)
{
    QWidget* newMain = documentWindowOf(activeWindow);
    QWidget* oldMain = m_main.data();
    if (newMain == oldMain)
        return;
    m_main = newMain;
    if (oldMain)
        emit windowDidResignMain(oldMain);
    if (newMain && m_main == newMain)
        emit windowDidBecomeMain(newMain);
}
