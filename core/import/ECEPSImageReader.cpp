// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECEPSImageReader.h"

#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>

extern "C" {
using ECEPSReadImageFunction
    = void (*)(const QString* path, double pixelsPerPoint, QSizeF* boundingBox, QString* reason, QImage* image);
}

// Passing 0.0 leaves the scale to the module, which then uses 2 pixels per point, or less for
// large pages.
QImage ECEPSImageReader::readImage(const QString& path, QString* reason)
{
    return readImage(path, 0.0, nullptr, reason);
}

QImage ECEPSImageReader::readImage(const QString& path, double pixelsPerPoint, QSizeF* boundingBox, QString* reason)
{
    // Ghostscript is in a module of its own, loaded with the first EPS picture read.
    auto read = reinterpret_cast<ECEPSReadImageFunction>(ECModuleLoader::resolve(moduleFileName(), "ecEPSReadImage"));
    // Without the module, image and boundingBox are left untouched and only the reason is set.
    if (!read) {
        if (reason)
            *reason = unavailableMessage();
        return {};
    }
    QImage image;
    // The cast above is unchecked, so the function type must match ecEPSReadImage exactly. On
    // failure image comes back null.
    read(&path, pixelsPerPoint, boundingBox, reason, &image);
    return image;
}

QString ECEPSImageReader::unavailableMessage()
{
    return QCoreApplication::translate("ECEPSImageReader", "PostScript pictures are not available on this system.");
}

QString ECEPSImageReader::moduleFileName() { return QStringLiteral("libEmblaraCoreEPS.so"); }
