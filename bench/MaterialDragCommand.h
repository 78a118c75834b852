// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// `emblara-bench materialdrag [--steps N]`: drags a light's handle on the material sheet's
// 300 × 300-point sphere at device pixel ratio 2 with four lights and prints the median and
// worst time of one step (new normal, sphere image, repaint), at full resolution and at the
// reduced resolution the sheet draws while dragging. Answers the process's exit code.
bool isMaterialDragCommand(const QStringList& arguments);
int runMaterialDragCommand(const QStringList& arguments);
