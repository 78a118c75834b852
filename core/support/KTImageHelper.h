// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// Reading, encoding and recolouring images. Images are QImage values so that they can be
// used off the main thread; QPixmap only appears where the interface hands one over.
class KTImageHelper {
public:
    // Reads an image file; respectOrientation applies the EXIF orientation. A missing or
    // unreadable file gives a null image and a logged reason.
    static QImage createImageRefFromFile(const QString& path);
    static QImage createImageRefFromFile(const QString& path, bool respectOrientation);
    // A PNG found by name (with or without ".png") in the search bundles (KTFilesHelper).
    static QImage createImageRefFromPNGNamed(const QString& name);
    // PNG bytes; empty for a null image or a failed encode.
    static QByteArray pngDataFromCGImageRef(const QImage& image);
    static QImage imageRefFromPlatformImage(const QPixmap& pixmap);
    // The image's alpha filled with the colour (a template icon drawn in one colour).
    static QImage colorizeMask(const QImage& mask, const QColor& color);
    // Whether HEIF (HEVC) files can be written here. The HEIF writer gives the answer (it
    // registers itself when the export library loads); without it, nothing can be written.
    static bool supportsHEIFImageEncode();
    static void setHEIFImageEncodeSupportProvider(bool (*provider)());
    // The same answer without waiting for it: finding out loads the HEIF library and its
    // plug-ins, so it is asked once, off the calling thread. `done` runs on the main thread
    // (at once when the answer is known) unless `context` is gone by then.
    static void askHEIFImageEncodeSupport(QObject* context, std::function<void(bool)> done);
    // Makes supportsHEIFImageEncode answer `supported` (tests); std::nullopt asks the encoder again.
    static void setHEIFImageEncodeSupportOverride(std::optional<bool> supported);
};
