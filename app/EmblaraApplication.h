// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

// Program entry: builds the application object and its first window.
namespace EmblaraApplication {
QMainWindow* createMainWindow();
int run(int argc, char** argv);
}
