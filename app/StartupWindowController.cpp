// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupWindowController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(startupWindow, "emblara.startupwindow")

StartupWindowController* StartupWindowController::sharedStartupWindowController()
{
    static StartupWindowController* shared = new StartupWindowController;
    return shared;
}

bool StartupWindowController::show()
{
    qCInfo(startupWindow, "The startup window is not available yet");
    return false;
}

void StartupWindowController::hide() { }

bool StartupWindowController::isShown() const { return false; }

QWidget* StartupWindowController::window() const { return nullptr; }
