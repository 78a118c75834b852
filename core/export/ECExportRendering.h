// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/writers/ECExportLayer.h"
#include "core/export/writers/ECStripRenderer.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

class ECBaseObject;
class ECCompositor;
class ECObjectsContainer;
class QPainter;

// Draws detached artboard copies for the export jobs, on any thread.
class ECExportRendering {
public:
    // Paints the whole artboard into a painter whose unit is one point (scale it first).
    // vector keeps paths; imageScale is the density of whatever must become pixels.
    static void paintObjectsContainer(ECObjectsContainer* container, QPainter* painter, const QColor& background,
                                      bool vector, double imageScale);
    // The whole artboard at the given pixel size (premultiplied ARGB), rendered in strips
    // and supersampled; null with a reason.
    static QImage renderImage(ECObjectsContainer* container, const QSize& size, const QColor& background,
                              int supersampling, QString* errorMessage, const std::atomic_bool* cancelled = nullptr);
    // Draws the compositor's artboard scaled to size pixels for the strip renderer.
    static ECStripRenderer::PaintCallback paintCallback(ECCompositor* compositor, const QSize& size,
                                                        const QColor& background, int supersampling,
                                                        const QList<ECBaseObject*>& only = {});
    static int supersamplingForFactor(double factor);
};
