// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundViewWindowObserver.h"

#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QWidget>

// Relays main-window changes from the shared tracker to one stored callback. Both signals reach
// the same method, so the callback is not told which change happened.
BackgroundViewWindowObserver::BackgroundViewWindowObserver(QWidget* view, std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_action(std::move(action))
{
    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this, &BackgroundViewWindowObserver::windowChanged);
    connect(&tracker, &WindowActivityTracker::windowDidResignMain, this, &BackgroundViewWindowObserver::windowChanged);
}

void BackgroundViewWindowObserver::windowChanged(QWidget* window)
{
    // The view is held by a guarded pointer, so signals arriving after its destruction do nothing.
    if (!m_view || !m_action || !window)
        return;
    if (documentWindowOf(m_view) == window)
        m_action();
}
