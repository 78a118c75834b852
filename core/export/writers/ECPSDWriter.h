// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECExportLayer.h"

#include "core/export/writers/ECStripRenderer.h"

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
    // The same document with every layer and the merged image rendered in strips and packed
    // as they come (through temporary files), so memory stays within a few strips whatever
    // the size. Layers are canvas-sized, bottom first; merged draws the composite.
    struct RenderedLayer
    {
        QString name;
        ECStripRenderer::PaintCallback paint;
    };
    static bool writeRendered(const QString &path, const QSize &canvasSize, const QList<RenderedLayer> &layers,
                              const QColor &backgroundColor, const ECStripRenderer::PaintCallback &merged,
                              const ECStripRenderer::Options &options, const QString &backgroundLayerName,
                              QString *errorMessage = nullptr);

    static bool write(const QString &path, const QSize &canvasSize, const QList<ECExportLayer> &layers,
                      const QColor &backgroundColor, const QImage &composite = QImage(),
                      const QString &backgroundLayerName = QStringLiteral("Background"),
                      QString *errorMessage = nullptr);
};
