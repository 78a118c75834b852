// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

// Filled by the issue "Canvas button bar, zoom, render mode and touch bar".
void MainWindow::initializeTouchBar() { }

void MainWindow::updateTouchBarItemStates() { }
