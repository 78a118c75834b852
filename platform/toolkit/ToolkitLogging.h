// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Log category of the window-system helpers (interface files, alerts, window state).
Q_DECLARE_LOGGING_CATEGORY(lcToolkit)
