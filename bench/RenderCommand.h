// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// `emblara-bench render IN.emblara OUT.png [--size PX]`: opens the document and draws its
// first artboard fitted into PX × PX, printing the time and peak memory of each phase. It
// runs in the program itself, with the drawing code only: the whole process is timed against
// peers. Answers the process's exit code on failure; on success the process ends in it.
bool isRenderCommand(const QStringList& arguments);
int runRenderCommand(const QStringList& arguments);
