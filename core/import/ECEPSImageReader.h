// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// Reads an EPS or PostScript file as a picture (its first page, through Ghostscript, in the
// EPS module), for placing it as an image object.
class ECEPSImageReader {
public:
    // Longest side in pixels of the rendered picture at most.
    static constexpr int maximumSide = 4000;
    // The picture at twice the file's size in points (bounded); a null image and a reason
    // when the file cannot be read.
    static QImage readImage(const QString& path, QString* reason = nullptr);
    // The picture at pixelsPerPoint (bounded as above; 0 for the default), and the page's
    // size in points.
    static QImage readImage(const QString& path, double pixelsPerPoint, QSizeF* boundingBox, QString* reason = nullptr);
    // What the user is told when the module cannot be used.
    static QString unavailableMessage();
    static QString moduleFileName();
};
