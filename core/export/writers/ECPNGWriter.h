// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QImage;

// Writes PNG files: sRGB with alpha and the physical density of the export resolution.
class ECPNGWriter {
public:
    // Writes atomically; false with a reason in errorMessage when the image is unusable or the
    // location cannot be written (an existing file is then left untouched).
    static bool writeImage(const QImage& image, const QString& path, qreal dpi, QString* errorMessage = nullptr);
};
