// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>

class QByteArray;
class QIODevice;
class QSaveFile;

// Shared checks and plumbing of the file writers: size limits, sRGB conversion, atomic saves
// and error reporting (the reason goes to the caller and to the export log).
class ECWriterSupport {
public:
    // No side of a raster export may exceed this many pixels.
    static constexpr int maximumPixelSide = 15000;

    static constexpr int maximumDPI = 65535;
    // Densities are clamped to 0..maximumDPI.
    static qreal dotsPerMeterForDPI(qreal dpi);

    // False with a reason when the image is null or larger than the limit.
    static bool checkImage(const QImage& image, QString* errorMessage);
    static bool isSizeAllowed(const QSize& size);

    // The image with its colours in sRGB and converted to the given format.
    static QImage imageInSRGB(const QImage& image, QImage::Format format);

    // True when at least one pixel is not fully opaque.
    static bool hasTransparentPixels(const QImage& image);

    // Opens a QSaveFile for writing; false with a reason when the location cannot be written.
    static bool openSaveFile(QSaveFile& file, QString* errorMessage);
    // Commits a QSaveFile; false with a reason (and the old file untouched) on failure.
    static bool commitSaveFile(QSaveFile& file, QString* errorMessage);
    // Writes the whole byte array atomically.
    static bool saveData(const QString& path, const QByteArray& data, QString* errorMessage);

    // The metrics of a vector page of the given size in points (72 per inch), for paint
    // devices that hand the drawing to a vector file.
    static int vectorPageMetric(QPaintDevice::PaintDeviceMetric metric, const QSizeF& sizeInPoints,
                                qreal devicePixelRatioScale);

    // Stores the reason for the caller and logs it; always returns false.
    static bool fail(QString* errorMessage, const QString& reason);
};
