// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench typography" prints the time to generate every design for a twelve-letter
// name with initials and a twenty-letter tagline, the longest slice that generation held the
// main thread, and the time to make the effect variants of one design.
bool isTypographyCommand(const QStringList& arguments);
int runTypographyCommand(const QStringList& arguments);
