// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every module: the loader refuses a module whose answer is not its own build's.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char* ecModuleBuildStamp() { return EMBLARA_MODULE_BUILD_STAMP; }
