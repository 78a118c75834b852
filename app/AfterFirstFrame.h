// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;
class QWidget;

// Launch work that nothing in the first window shows waits until a window has been drawn,
// so that the window does not wait for it. Without any window drawn it runs all the same,
// a moment later.
namespace AfterFirstFrame {

// The work runs once, on the interface thread; not when the context has gone by then. Once
// the first frame is out, work given later runs at the next turn of the event loop.
void run(QObject* context, std::function<void()> work);
bool hasPendingWork();
// A window whose first frame is not its whole content (a canvas drawn in the background)
// holds the work back until it releases it, or is destroyed.
void hold(QObject* holder);
void release(QObject* holder);
// Releases once the widget's next paint is on the screen.
void releaseAfterNextPaint(QObject* holder, QWidget* widget);

}
