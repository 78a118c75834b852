// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECExportLayer.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

class QByteArray;

// Writes Photoshop documents: 8-bit RGB, one named layer with transparency per given layer
// (bottom first), an optional opaque background layer under them, and the merged composite.
class ECPSDWriter
{
public:
    // The composite of the layers over the background (transparent when the colour is invalid).
    static QImage compositeImage(const QSize &canvasSize, const QList<ECExportLayer> &layers,
                                 const QColor &backgroundColor);

    // backgroundColor: invalid or fully transparent means no background layer. composite: the
    // merged image; a null image means the writer composes the layers itself.
    static QByteArray documentData(const QSize &canvasSize, const QList<ECExportLayer> &layers,
                                   const QColor &backgroundColor, const QImage &composite = QImage(),
                                   const QString &backgroundLayerName = QStringLiteral("Background"),
                                   QString *errorMessage = nullptr);
    static bool write(const QString &path, const QSize &canvasSize, const QList<ECExportLayer> &layers,
                      const QColor &backgroundColor, const QImage &composite = QImage(),
                      const QString &backgroundLayerName = QStringLiteral("Background"),
                      QString *errorMessage = nullptr);
};
