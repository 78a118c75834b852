// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/heif/ECHEIFModule.h"

#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>

// Looks up the module's one exported function by file and symbol name and calls it for the table,
// answering null if the lookup fails.
const ECHEIFModule::Functions* ECHEIFModule::functions(QString* reason)
{
    auto function = reinterpret_cast<ECHEIFModuleFunction>(ECModuleLoader::resolve(fileName(), symbol(), reason));
    return function ? function() : nullptr;
}

QString ECHEIFModule::unavailableMessage()
{
    return QCoreApplication::translate("ECHEIFModule", "HEIF images are not available on this system.");
}

QString ECHEIFModule::fileName() { return QStringLiteral("libEmblaraCoreHEIF.so"); }

// Must equal the name of the module's extern "C" function exactly.
const char* ECHEIFModule::symbol() { return "ecHEIFModuleFunctions"; }
