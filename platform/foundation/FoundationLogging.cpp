// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/FoundationLogging.h"

// Defines the category object behind the header's declaration; log calls refer to it.
Q_LOGGING_CATEGORY(lcFoundation, "emblara.foundation")
