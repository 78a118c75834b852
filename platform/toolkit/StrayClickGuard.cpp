// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/StrayClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>

// Filters the mouse events of the whole application until the double-click interval ends or the
// click pair is settled. A left press near the stored position is swallowed and noted in
// m_pressEaten, and the next release is then swallowed too and ends the guard. Any other press
// ends it at once and goes through.
StrayClickGuard::StrayClickGuard(const QPoint& globalPosition)
    : QObject(qApp)
    , m_position(globalPosition)
{
    qApp->installEventFilter(this);
    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
        // A press eaten keeps the guard until its release, so nothing gets half a click.
        if (!m_pressEaten)
            deleteLater();
    });
}

StrayClickGuard* StrayClickGuard::arm(const QPoint& globalPosition) { return new StrayClickGuard(globalPosition); }

bool StrayClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (!watched->isWidgetType())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease) {
        // This release belongs to a press the guard let through, so its receiver must get it.
        if (!m_pressEaten)
            return false;
        // Deletion is deferred because the guard is still inside its own event filter.
        deleteLater();
        return true;
    }
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    if (mouse->button() != Qt::LeftButton
        || (mouse->globalPosition().toPoint() - m_position).manhattanLength() > distance) {
        // A click elsewhere is a new click of its own.
        deleteLater();
        return false;
    }
    m_pressEaten = true;
    return true;
}
