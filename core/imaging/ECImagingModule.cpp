// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImagingModule.h"

#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>

const ECImagingModule::Functions* ECImagingModule::functions(QString* reason)
{
    // Asked every time (the loader answers from its table after the first): tests move the
    // module away and back.
    auto function = reinterpret_cast<ECImagingModuleFunction>(ECModuleLoader::resolve(fileName(), symbol(), reason));
    return function ? function() : nullptr;
}

bool ECImagingModule::isAvailable(QString* reason) { return functions(reason) != nullptr; }

QString ECImagingModule::unavailableMessage()
{
    return QCoreApplication::translate("ECImagingModule", "Image processing is not available on this system.");
}

QString ECImagingModule::fileName() { return QStringLiteral("libEmblaraCoreImaging.so"); }

const char* ECImagingModule::symbol() { return "ecImagingModuleFunctions"; }
