// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit/WindowState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

// Tells a shown window that it became active (or inactive) as Qt tells a window's widgets,
// after the active-window answer changed, and answers whether `painted` drew again. The window
// must have been shown in the opposite state.
inline bool repaintsOnActiveStateChange(QWidget& window, QWidget* painted, bool activates)
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    painted->installEventFilter(&counter);
    setActiveWindowProvider([&window, activates]() -> QWidget* { return activates ? &window : nullptr; });
    QEvent change(activates ? QEvent::WindowActivate : QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&window, &change);
    const bool repainted = QTest::qWaitFor([&counter] { return counter.paints > 0; }, 60000);
    painted->removeEventFilter(&counter);
    return repainted;
}
