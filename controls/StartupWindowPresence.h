// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The startup window as sheets see it: a sheet that opens a document window in its place
// hides it, and shows it again when it closes without a document open. The application
// installs the implementation; without one there is no startup window.
class StartupWindowPresence {
public:
    virtual ~StartupWindowPresence() = default;

    static StartupWindowPresence& shared();
    // Not owned; nullptr goes back to the stand-in without a window.
    static void setShared(StartupWindowPresence* presence);

    virtual QWidget* startupWindow() const { return nullptr; }
    virtual void hideStartupWindow() { }
    // Later, from the event loop, once the closing window is off the screen.
    virtual void showStartupWindowLaterWhenNoDocuments() { }
};
