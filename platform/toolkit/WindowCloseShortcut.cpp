// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/WindowCloseShortcut.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

// Adds an action with the platform's standard Close keys that calls QWidget::close(), so the
// window's close event can still refuse. A null window is ignored.
void WindowCloseShortcut::install(QWidget* window)
{
    if (!window)
        return;
    auto* close = new QAction(window);
    close->setObjectName(QStringLiteral("windowCloseShortcut"));
    close->setShortcuts(QKeySequence::Close);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}
