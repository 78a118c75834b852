// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

/*
 * The system's fonts are reached through the GUI application object. A process that starts
 * without one, because most of what it draws needs no font (the thumbnailer: documents keep
 * their letters as outlines), sets a maker; the first text that must be laid out asks for it.
 */
class ECFontAccess {
public:
    // Makes the GUI application object (or fails); asked at most once, from whichever thread
    // first needs a font.
    using Maker = std::function<bool()>;
    static void setApplicationMaker(Maker maker);
    // True when fonts can be used now: a GUI application object exists or the maker made one.
    // Without it, text that must be laid out is drawn as nothing rather than ending the process.
    static bool ensureAvailable();
};
