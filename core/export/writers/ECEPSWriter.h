// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Writes Encapsulated PostScript: the page of sizeInPoints is first filled with the background
// (EPS output is never transparent; an invalid or translucent colour is put on white), then the
// callback draws with a QPainter whose unit is one point.
class ECEPSWriter {
public:
    using PaintCallback = std::function<void(QPainter* painter)>;

    // The file's title is title, or the file's name when none is given.
    static bool write(const QString& path, const QSizeF& sizeInPoints, const QColor& backgroundColor,
                      const PaintCallback& paint, QString* errorMessage = nullptr, qreal fallbackResolution = 300.0,
                      const QString& title = QString());
};
