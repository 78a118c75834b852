// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECExportLayer.h"

#include "core/export/writers/ECStripRenderer.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QByteArray;

// Writes Photoshop documents: 8-bit RGB, one named layer with transparency per given layer
// (bottom first), an optional opaque background layer under them, and the merged composite.
class ECPSDWriter {
public:
    // The composite of the layers over the background (transparent when the colour is invalid).
    static QImage compositeImage(const QSize& canvasSize, const QList<ECExportLayer>& layers,
                                 const QColor& backgroundColor);

    // backgroundColor: invalid or fully transparent means no background layer. composite: the
    // merged image; a null image means the writer composes the layers itself.
    static QByteArray documentData(const QSize& canvasSize, const QList<ECExportLayer>& layers,
                                   const QColor& backgroundColor, const QImage& composite = QImage(),
                                   const QString& backgroundLayerName = QStringLiteral("Background"),
                                   QString* errorMessage = nullptr);
    // The same document with every layer and the merged image rendered in strips and packed
    // as they come (small layers in memory, large ones through temporary files), so memory
    // stays within a few strips whatever the size. Layers come bottom first and are rendered
    // at once on options.threads threads; merged draws the composite.
    struct RenderedLayer {
        QString name;
        // Draws the whole canvas in output pixels, like the merged image.
        ECStripRenderer::PaintCallback paint;
        // The layer's rectangle in canvas pixels (clipped to the canvas; empty: a layer without
        // pixels); none for the whole canvas. Only this part is rendered and stored.
        std::optional<QRect> bounds = std::nullopt;
    };
    static bool writeRendered(const QString& path, const QSize& canvasSize, const QList<RenderedLayer>& layers,
                              const QColor& backgroundColor, const ECStripRenderer::PaintCallback& merged,
                              const ECStripRenderer::Options& options, const QString& backgroundLayerName,
                              QString* errorMessage = nullptr);

    static bool write(const QString& path, const QSize& canvasSize, const QList<ECExportLayer>& layers,
                      const QColor& backgroundColor, const QImage& composite = QImage(),
                      const QString& backgroundLayerName = QStringLiteral("Background"),
                      QString* errorMessage = nullptr);
};
