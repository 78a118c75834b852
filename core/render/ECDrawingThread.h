// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QPainter;

/*
 * Where many objects are drawn. Qt's raster engine splits every fill of more than a few dozen
 * spans across the threads of Qt's global pool and waits for them, unless the painting thread
 * is itself one of that pool's threads; for many small fills those hand-offs cost far more
 * than the fills (thread wake-ups by the million). Drawing on a pool thread fills each on
 * the thread that draws, with a single hand-off for the whole drawing.
 */
class ECDrawingThread {
public:
    // Runs draw on a thread of Qt's global pool and waits for it (here at once when this is
    // one of its threads already). The pool grows by a thread for it meanwhile, so it never
    // waits behind other tasks. What draw throws is thrown here. While waiting, this thread
    // serves onWaitingThread.
    static void run(const std::function<void()>& draw);
    // Runs draw as run does when painter fills pixels in memory that any thread may fill (an
    // image, a printer's pages); directly otherwise (a window, which only its own thread may
    // paint; a recording; a vector output).
    static void runFor(QPainter* painter, const std::function<void()>& draw);
    // Inside draw: runs task on the thread that waits in run (the program's main thread for
    // what must be made there, like the application object); elsewhere, here.
    static bool onWaitingThread(const std::function<bool()>& task);
};
