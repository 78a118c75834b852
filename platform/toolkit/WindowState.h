// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QtGlobal>

#include <functional>

class QWidget;

// Active look and backing scale of the window a widget sits in.
//
// A document window and the windows that belong to it (its floating panels: Qt::Tool windows
// whose parent or transient parent is it; its sheets: window-modal dialogs or Qt::Sheet windows
// parented to it; its popovers: Qt::Popup windows parented to it) form one group. Every window
// of a group draws active while any window of the group is the application's active window, so
// moving from a document window into its own panel changes nothing on screen. A panel with no
// document window counts as active while the application itself is active.

// The document window a widget belongs to: its own top-level window, followed up through
// panels, sheets and popovers to the window that owns them. nullptr for nullptr.
QWidget* documentWindowOf(QWidget* widget);

// True for windows that belong to another window: panels, sheets and popovers.
bool isSatelliteWindow(QWidget* window);

// The window that currently has activation (QApplication::activeWindow() unless a provider was
// set; nullptr when another application is in front).
QWidget* currentActiveWindow();

// Replaces how the active window is found (tests; platforms with limited activation).
// An empty function restores QApplication::activeWindow().
void setActiveWindowProvider(std::function<QWidget*()> provider);

bool windowIsInActiveState(QWidget* widget);
// The same, against a given active window (nullptr = another application is in front).
bool windowIsInActiveState(QWidget* widget, QWidget* activeWindow);
inline bool isWindowActive(QWidget* widget) { return windowIsInActiveState(widget); }

// True for the events that tell a widget its window became active or inactive. Only the window
// itself receives ActivationChange (in changeEvent); the widgets inside it receive
// WindowActivate and WindowDeactivate (in event), so widgets drawn differently in an inactive
// window test for these.
inline bool isWindowActiveStateChange(const QEvent* event)
{
    return event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
}

// The device pixel ratio of the widget's window; 1.0 for nullptr or a widget that is not in
// a native window yet.
qreal backingScaleFactorIfAvailable(QWidget* widget);
