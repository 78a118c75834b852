// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// `emblara-bench drag [--objects N] [--frames N]`: drags one object across a 1920 × 1080
// canvas showing an artboard of N styled objects (1000 by default) and prints the median,
// 90th percentile and worst time of a frame: the mouse step, the events it leaves behind
// and the repaint. Answers the process's exit code.
bool isDragCommand(const QStringList& arguments);
int runDragCommand(const QStringList& arguments);
