// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMainWindow;
class QMenu;
class QMenuBar;
class ResponderChain;

// The application's menu bar, the same in every document window. Each command is a named
// action of the window's responder chain, so it reaches the front document or the
// document controller.
class MainMenu {
public:
    static QMenuBar* install(QMainWindow* window, ResponderChain* chain);
    // Refills an "Open Recent" menu from the controller's list.
    static void fillRecentDocumentsMenu(QMenu* menu, ResponderChain* chain);
};
