// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appkit/Beep.h"

#include <QApplication>

// Sounds the system alert through Qt; needs a running QApplication.
void beep()
{
    QApplication::beep();
}
