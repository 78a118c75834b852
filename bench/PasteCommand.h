// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench paste [--objects N] [--kind ellipse|path] [--runs R]" prints, for N filled
// objects selected in a shown document window, the time to copy them, to paste them, to
// undo the paste and to duplicate them, each until the window has nothing left to do, and
// how often the artboard told its views that its objects changed during the paste.
bool isPasteCommand(const QStringList& arguments);
int runPasteCommand(const QStringList& arguments);
