// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Qt chooses how a window is composed once, when its native window is made. A web view added
// to a shown window composed in software makes Qt remake the native window, and the window
// manager then places the new one afresh: the window jumps by its title bar. A window that
// will show a web view is given this hint before it is shown, so it is composed through
// OpenGL from the start and the web view fits in without a new native window.
class KTOpenGLCompositionHint {
public:
    // Before the window is first shown; later it changes nothing. Nothing where OpenGL does not work.
    static void apply(QWidget* window);
    static bool isAvailable();
    static bool isApplied(const QWidget* window);
};
