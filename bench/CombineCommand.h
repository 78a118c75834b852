// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench combine" prints the time from asking for the combine popover for six
// overlapping shapes with fills, strokes and shadows until it shows, and then until the
// thumbnails of the cells in view have arrived.
bool isCombineCommand(const QStringList& arguments);
int runCombineCommand(const QStringList& arguments);
