// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where each panel class sits in a document window, as the user chose it in the settings.
// The window lays the panels out by it; a panel that embeds another asks it where that is.
class PanelPlacement {
public:
    // Placement numbers, as stored in the settings.
    enum Placement {
        LeftTop = 0,
        LeftBottom = 1,
        RightTop = 2,
        RightBottom = 3,
        Tools = 4,
        Floating = 5,
        InInspector = 6,
    };
    static constexpr int ToolsColumnWidth = 94;

    static int defaultPlacementForClassName(const QString& className);
    // The stored number; a missing or invalid one gives the class's default.
    static int placementForClassName(const QString& className);
    static QString preferencesKeyForClassName(const QString& className);
    static QString preferencesKeyPrefix();
};
