// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECExportLayer.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Writes a folder with one canvas-sized PNG per layer. File names start with the zero-padded
// position of the layer (1 = bottom), so ascending name order is bottom to top.
class ECPNGLayersWriter {
public:
    static QString fileNameForLayer(int index, int layerCount, const QString& layerName);

    // Checks the size and makes sure the folder exists (created when missing); false with a
    // reason.
    static bool prepareFolder(const QString& folderPath, const QSize& canvasSize, QString* errorMessage);

    // Creates the folder when missing. writtenFiles receives the absolute paths in layer order.
    static bool write(const QString& folderPath, const QSize& canvasSize, const QList<ECExportLayer>& layers, qreal dpi,
                      QStringList* writtenFiles = nullptr, QString* errorMessage = nullptr);
};
