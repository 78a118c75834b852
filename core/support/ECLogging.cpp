// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECLogging.h"

Q_LOGGING_CATEGORY(ecCore, "emblara.core")
Q_LOGGING_CATEGORY(ecArchive, "emblara.core.archive")
Q_LOGGING_CATEGORY(ecRender, "emblara.core.render")
Q_LOGGING_CATEGORY(ecExport, "emblara.core.export")
Q_LOGGING_CATEGORY(ecImport, "emblara.core.import")
Q_LOGGING_CATEGORY(ecCanvas, "emblara.core.canvas")
