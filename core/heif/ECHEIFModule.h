// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

/*
 * HEIF files are encoded and decoded by a module of their own (libEmblaraCoreHEIF.so, with the
 * HEIF library and its encoder plug-ins), loaded the first time a HEIF file is written, read or
 * asked about. ECHEIFWriter is what the rest of the program calls.
 */
class ECHEIFModule {
public:
    // What the module exports, as one table (looked up by ECHEIFModule::symbol()).
    struct Functions {
        bool (*isEncoderAvailable)();
        QByteArray (*encodedData)(const QImage& image, int quality, QString* errorMessage);
        QImage (*imageFromData)(const QByteArray& data, QString* errorMessage);
    };

    // The module's table; null with the reason (for the log) when the module cannot be used.
    static const Functions* functions(QString* reason = nullptr);
    // What the user is told when it cannot be used.
    static QString unavailableMessage();

    static QString fileName();
    static const char* symbol();
};

extern "C" {
using ECHEIFModuleFunction = const ECHEIFModule::Functions* (*)();
}
