// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QImage;

// Writes JPEG files: transparent areas flattened on white, quality from the compression factor
// (0..1, 1 = best) and the physical density of the export resolution.
class ECJPEGWriter {
public:
    static int qualityForCompression(qreal compression);
    // The image as it will be stored: opaque, on white.
    static QImage flattenedImage(const QImage& image);

    static bool writeImage(const QImage& image, const QString& path, qreal compression, qreal dpi,
                           QString* errorMessage = nullptr);
};
