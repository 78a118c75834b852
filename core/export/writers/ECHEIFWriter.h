// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QByteArray;
class QImage;

// Writes HEIF files with HEVC: quality from the compression factor (0..1, 1 = best) and an alpha
// plane when the image has transparent pixels. Also decodes them again for previews.
class ECHEIFWriter {
public:
    static bool isEncoderAvailable();
    static int qualityForCompression(qreal compression);

    // The encoded file; empty with a reason on failure.
    static QByteArray encodedData(const QImage& image, qreal compression, QString* errorMessage = nullptr);
    static bool writeImage(const QImage& image, const QString& path, qreal compression,
                           QString* errorMessage = nullptr);

    // Decodes the primary image of a HEIF file (ARGB32 when it has alpha, RGB32 otherwise).
    static QImage readImage(const QString& path, QString* errorMessage = nullptr);
    static QImage imageFromData(const QByteArray& data, QString* errorMessage = nullptr);
};
