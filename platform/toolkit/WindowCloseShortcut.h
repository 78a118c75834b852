// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The File menu's Close shortcut belongs to the document windows, which carry the menu bar.
// A window without one (preferences, the startup window, a preset or campaign window) never
// saw it and closed only from its title bar; installed there, it closes that window the way
// its title bar's button does.
namespace WindowCloseShortcut {
void install(QWidget* window);
}
