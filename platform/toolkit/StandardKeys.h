// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QList>
#include <QSize>

class QWidget;

// Qt's key schemes leave some standard keys unbound (the generic scheme, used where no
// desktop is set, has no Save As) or bound to one of the keys people expect (Redo as
// Ctrl+Shift+Z only). The bindings of the running scheme come first, then the keys of the
// other Linux desktops, each once.
namespace StandardKeys {
QList<QKeySequence> bindings(QKeySequence::StandardKey key);
}

// No window or sheet is larger than the screen it opens on: what it asks for is cut to the
// screen's available area (the area without panels), its minimum too. A window over another
// may still be as large as that one.
namespace ScreenBounds {
// The available area of the screen the widget is on (or the primary screen).
QSize availableSize(const QWidget* widget);
// Applies the bound to a top-level widget's size and minimum, keeping it inside the area.
void fitToScreen(QWidget* window);
}
