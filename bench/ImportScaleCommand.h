// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// `emblara-bench import-scale N [--keep PATH] [--no-peer]`: writes an SVG of N small paths
// (each a triangle and a 23-point polyline, with fill, stroke and opacity), imports it and
// saves it into a file as the application does, and prints the time and peak memory, next
// to rsvg-convert's on the same file when it is installed. --keep leaves the generated
// drawing at PATH.
bool isImportScaleCommand(const QStringList& arguments);
int runImportScaleCommand(const QStringList& arguments);
