// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appkit/AppKitLogging.h"

// Defines the Qt logging category by which these messages can be filtered.
Q_LOGGING_CATEGORY(lcAppKit, "emblara.appkit")
