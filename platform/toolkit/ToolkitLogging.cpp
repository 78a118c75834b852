// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ToolkitLogging.h"

// Defines the category that the toolkit's qCInfo and qCWarning calls use.
Q_LOGGING_CATEGORY(lcToolkit, "emblara.toolkit")
