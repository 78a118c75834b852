// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFunctionPointer>
#include <QString>

/*
 * Modules loaded the first time they are needed (PDF reading, SVG pattern tiles, imaging, HEIF,
 * web views), so that a process pays for a large library only when it uses it. They are looked
 * for in one folder fixed when the program was built: the build tree's library folder for
 * programs run from the build tree, the installed module folder otherwise; never the current
 * folder or the loader's search path.
 *
 * A module is loaded once per process, also when several threads ask at the same time, and is
 * never unloaded (what it made may still be in use). A module that is missing, unreadable, of
 * another architecture or of another build is refused with the reason, once, and logged.
 */
class ECModuleLoader {
public:
    // The symbol of the module file; null with the reason when the module cannot be used.
    static QFunctionPointer resolve(const QString& fileName, const char* symbol, QString* error = nullptr);

    // Whether the module file loads and belongs to this build; the reason when it does not.
    static bool load(const QString& fileName, QString* error = nullptr);

    // The folder modules are read from.
    static QString moduleFolder();
    // Tests read modules from a folder of their own (empty returns to the built-in one); the
    // answers about modules already asked for are forgotten (their code stays loaded).
    static void setModuleFolderForTesting(const QString& folder);

    // What every module of this build exports, and what it answers.
    static const char* buildStampSymbol();
    static const char* buildStamp();
};
