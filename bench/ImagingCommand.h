// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// "emblara-bench vectorize" and "emblara-bench enhance" print the figures of the tracing and
// the enhancement on generated photo-like images.
bool isImagingCommand(const QStringList& arguments);
int runImagingCommand(const QStringList& arguments);
