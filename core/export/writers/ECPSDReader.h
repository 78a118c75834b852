// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads the merged image of a layered file written by ECPSDWriter (8-bit RGB, optionally
// with transparency, raw or PackBits). Every length is checked against the file, and
// anything else answers a null image.
class ECPSDReader {
public:
    // No larger than maximumSize (kept in proportion; an empty size = the full size). The
    // file's own pixel size goes to fullSize.
    static QImage compositeImageFromFile(const QString& path, const QSize& maximumSize, QSize* fullSize = nullptr);
    static QImage compositeImageFromData(const QByteArray& data, const QSize& maximumSize, QSize* fullSize = nullptr);
    static constexpr int maximumSide = 30000;
};
