// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/WindowUpdateTimer.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

// Gathers many triggers into one update pass for a window. Undo stack signals, filtered input
// events and direct calls end in scheduleUpdate, which restarts a zero-interval, single-shot
// timer. Its timeout calls run, which emits validationRequested before updateRequested; updateNow
// takes the same path without waiting for the event loop.
WindowUpdateTimer::WindowUpdateTimer(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &WindowUpdateTimer::run);
    // Mouse and key events go to the widget under them, so they are seen application-wide
    // and kept when they belong to this window.
    qApp->installEventFilter(this);
}

WindowUpdateTimer::~WindowUpdateTimer() = default;

void WindowUpdateTimer::watchUndoStack(QUndoStack* stack)
{
    // Dropping the old connections first also keeps a stack passed twice from being connected
    // twice.
    if (m_undoStack)
        disconnect(m_undoStack, nullptr, this, nullptr);
    m_undoStack = stack;
    if (!stack)
        return;
    connect(stack, &QUndoStack::indexChanged, this, &WindowUpdateTimer::scheduleUpdate);
    connect(stack, &QUndoStack::cleanChanged, this, &WindowUpdateTimer::scheduleUpdate);
    scheduleUpdate();
}

bool WindowUpdateTimer::isUpdatePending() const { return m_timer->isActive(); }

void WindowUpdateTimer::scheduleUpdate() { m_timer->start(); }

void WindowUpdateTimer::updateNow()
{
    if (!m_timer->isActive())
        return;
    // Stopped before run, so the same pass does not come twice, while a request made by a slot
    // during run stays pending.
    m_timer->stop();
    run();
}

void WindowUpdateTimer::run()
{
    emit validationRequested();
    emit updateRequested();
}

bool WindowUpdateTimer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The application's filter sees objects of every kind, so isWidgetType must come before
        // the cast.
        if (m_window && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window)
            scheduleUpdate();
        break;
    default:
        break;
    }
    return false;
}
