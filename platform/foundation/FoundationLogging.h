// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The platform foundation's log category ("emblara.foundation").
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
