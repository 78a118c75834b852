// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

// A window that closes on a click leaves the second click of a double click to whatever lies
// beneath it, which takes the pair for a double click of its own (a layer row opens its
// rename field). Armed as the window closes, the guard eats the rest of that double click:
// presses and releases near the place of the first click within the double-click interval.
class StrayClickGuard : public QObject {
    Q_OBJECT
public:
    // Arms a guard for a click at globalPosition; it removes itself when the time is over.
    static StrayClickGuard* arm(const QPoint& globalPosition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StrayClickGuard(const QPoint& globalPosition);

    QPoint m_position;
    bool m_pressEaten = false;
};
