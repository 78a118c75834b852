// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The core's log categories; callers log through qCWarning/qCInfo/qCDebug.
Q_DECLARE_LOGGING_CATEGORY(ecCore)
Q_DECLARE_LOGGING_CATEGORY(ecArchive)
Q_DECLARE_LOGGING_CATEGORY(ecRender)
Q_DECLARE_LOGGING_CATEGORY(ecExport)
Q_DECLARE_LOGGING_CATEGORY(ecImport)
Q_DECLARE_LOGGING_CATEGORY(ecCanvas)
