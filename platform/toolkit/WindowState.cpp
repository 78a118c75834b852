// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace {

// Decides whether a widget draws active by comparing document windows. documentWindowOf() climbs
// from the widget's window through ownerOf() for as long as isSatelliteWindow() holds, and
// windowIsInActiveState() does this for both the widget and the active window. The active window
// comes from a replaceable provider, kept in this function's static, or from QApplication.
std::function<QWidget*()>& activeWindowProvider()
{
    static std::function<QWidget*()> provider;
    return provider;
}

// Searches the top-level widgets by native handle; a window that belongs to no widget gives
// nullptr.
QWidget* widgetForWindow(QWindow* window)
{
    if (!window)
        return nullptr;
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget* candidate : topLevels) {
        if (candidate->windowHandle() == window)
            return candidate;
    }
    return nullptr;
}

// The window a satellite window hangs on: its parent widget's window, else its transient parent.
QWidget* ownerOf(QWidget* window)
{
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    if (QWindow* handle = window->windowHandle())
        return widgetForWindow(handle->transientParent());
    return nullptr;
}

}

bool isSatelliteWindow(QWidget* window)
{
    if (!window || !window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Tool:
    case Qt::Sheet:
    case Qt::Popup:
        return true;
    default:
        break;
    }
    // A dialog that is modal to the whole application is not a satellite and counts as a document
    // window of its own.
    return window->windowModality() == Qt::WindowModal && qobject_cast<QDialog*>(window);
}

QWidget* documentWindowOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* window = widget->window();
    // Bounded walk: a cycle through transient parents must not hang drawing code.
    for (int depth = 0; depth < 32 && isSatelliteWindow(window); ++depth) {
        QWidget* owner = ownerOf(window);
        // A satellite without an owner is its own document window. Otherwise the climb goes on: a
        // popover parented to a panel leads to the panel, then to the panel's document window.
        if (!owner || owner == window)
            break;
        window = owner;
    }
    return window;
}

QWidget* currentActiveWindow()
{
    // An empty function tests false, which is how clearing the provider brings QApplication back.
    if (const auto& provider = activeWindowProvider())
        return provider();
    return QApplication::activeWindow();
}

void setActiveWindowProvider(std::function<QWidget*()> provider) { activeWindowProvider() = std::move(provider); }

bool windowIsInActiveState(QWidget* widget) { return windowIsInActiveState(widget, currentActiveWindow()); }

bool windowIsInActiveState(QWidget* widget, QWidget* activeWindow)
{
    if (!widget)
        return false;
    // Panels keep the active look, even while another application is in front.
    if (widget->window()->windowType() == Qt::Tool)
        return true;
    if (!activeWindow)
        return false;
    // A sheet and its document window resolve to the same window, so either one being active makes
    // both draw active.
    return documentWindowOf(widget) == documentWindowOf(activeWindow);
}

qreal backingScaleFactorIfAvailable(QWidget* widget)
{
    if (!widget)
        return 1.0;
    QWidget* window = widget->window();
    if (!window->windowHandle())
        return 1.0;
    return window->devicePixelRatioF();
}
