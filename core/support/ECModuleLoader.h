// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFunctionPointer>
#include <QString>

/*
 * Modules the core loads the first time they are needed (PDF reading, SVG pattern tiles).
 * They sit next to the core library; a program that carries the core inside itself (the
 * thumbnailer) finds them in the library folder beside its own.
 */
class ECModuleLoader {
public:
    // The symbol of the module file, loaded once and kept for the life of the process; null
    // with the reason when the module is missing or lacks the symbol.
    static QFunctionPointer resolve(const QString& fileName, const char* symbol, QString* error = nullptr);
};
