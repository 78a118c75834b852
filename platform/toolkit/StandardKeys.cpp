// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/StandardKeys.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
QList<QKeySequence> fallbacks(QKeySequence::StandardKey key)
{
    switch (key) {
    case QKeySequence::SaveAs:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) };
    case QKeySequence::Redo:
        return { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) };
    case QKeySequence::ZoomIn:
        return { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) };
    default:
        return {};
    }
}
}

QList<QKeySequence> StandardKeys::bindings(QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence& fallback : fallbacks(key)) {
        if (!keys.contains(fallback))
            keys.append(fallback);
    }
    return keys;
}

QSize ScreenBounds::availableSize(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void ScreenBounds::fitToScreen(QWidget* window)
{
    if (!window)
        return;
    const QSize available = availableSize(window);
    // The frame takes a little of the area too; what it takes is known once it is shown.
    const QSize frame = window->isVisible() ? window->frameGeometry().size() - window->size() : QSize(0, 0);
    QSize limit = (available - frame).expandedTo(QSize(1, 1));
    // A window over one already larger than the screen (only where nothing manages windows)
    // may be as large as that one.
    if (const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        limit = limit.expandedTo(parent->size());
    window->setMinimumSize(window->minimumSize().boundedTo(limit));
    if (window->width() > limit.width() || window->height() > limit.height())
        window->resize(window->size().boundedTo(limit));
}
