// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DocumentWindow.h"

#include <QWidget>

// Cross-casts a widget to its document-window side; null stays null.
DocumentWindow* DocumentWindow::of(QWidget* window) { return dynamic_cast<DocumentWindow*>(window); }
