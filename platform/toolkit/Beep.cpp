// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Beep.h"

#include <QApplication>

// Forwards to Qt, sparing callers an include of the widgets header.
void beep() { QApplication::beep(); }
