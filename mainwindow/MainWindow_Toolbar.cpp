// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

// Filled by the issue "Toolbar".
void MainWindow::initializeToolbar() { }
