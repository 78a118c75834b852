// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECModuleLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

QFunctionPointer ECModuleLoader::resolve(const QString& fileName, const char* symbol, QString* error)
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&ECModuleLoader::resolve), &info) || !info.dli_fname) {
        if (error)
            *error = QStringLiteral("the core's own file cannot be found");
        return nullptr;
    }
    const QDir codeFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir();
    QString path = codeFolder.filePath(fileName);
    if (!QFileInfo::exists(path))
        path = QDir::cleanPath(codeFolder.filePath(QStringLiteral("../lib/") + fileName));
    // Never unloaded: what a module made (recorded pages, tiles) may still be in use.
    auto* library = new QLibrary(path);
    const QFunctionPointer function = library->resolve(symbol);
    if (!function && error)
        *error = library->errorString();
    return function;
}
