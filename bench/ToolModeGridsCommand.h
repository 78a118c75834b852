// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench toolmodegrids" prints, with every installed font, the main-thread time of a
// search keystroke in the font panel and the time until the first screenful of previews has
// arrived, and the longest main-thread stall while the clipart grid is scrolled through.
bool isToolModeGridsCommand(const QStringList& arguments);
int runToolModeGridsCommand(const QStringList& arguments);
