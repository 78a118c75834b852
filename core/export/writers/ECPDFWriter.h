// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Writes a PDF through cairo, one page per entry of pageSizes (in points). Paths, gradients
// (also those that fade to transparent), images and text stay what they are; text embeds
// its fonts. The callback draws page `index` with a QPainter whose unit is one point.
class ECPDFWriter {
public:
    using PaintCallback = std::function<void(int index, QPainter* painter)>;
    // Asked before each page; true stops the writing with the cancelled reason.
    using CancelCheck = std::function<bool()>;

    struct Options {
        QString title;
        QString creator = QStringLiteral("Emblara");
        // Pixels per inch of whatever cairo cannot keep as vectors.
        double fallbackResolution = 300.0;
        CancelCheck cancelled;
        QString cancelledReason;
    };

    static bool write(const QString& path, const QList<QSizeF>& pageSizes, const PaintCallback& paint,
                      const Options& options, QString* errorMessage = nullptr);
};
