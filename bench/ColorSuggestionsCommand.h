// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench color-suggestions" prints the time of one live update of the colour
// suggestions grid (one cluster rewritten in seven suggestions of a 200-object artboard, then
// every 400-point tile rendered in parallel) against the same tiles rendered one by one.
bool isColorSuggestionsCommand(const QStringList& arguments);
int runColorSuggestionsCommand(const QStringList& arguments);
