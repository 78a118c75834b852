// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user-data keys of the clipart picker panel: a host names itself and the method the
// chosen clipart's path is given to. Shared by the picker and the hosts in other features.
struct ClipartSelectionKeys {
    static inline const QString SelectorToSetClipartPathKey
        = QStringLiteral("SelectClipartObjectToolsModeContentView_SelectorToSetClipartPath");
    static inline const QString ObjectToSetClipartPathKey
        = QStringLiteral("SelectClipartObjectToolsModeContentView_ObjectToSetClipartPath");
};
