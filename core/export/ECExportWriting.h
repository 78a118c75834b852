// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJob.h"

#include <QRect>

#include <optional>

class ECBaseObject;
class ECCompositor;
class ECEPSExportControllerJob;
class ECHEIFExportControllerJob;
class ECJPGExportControllerJob;
class ECPNGExportControllerJob;
class ECPNGLayersExportControllerJob;
class ECPSDExportControllerJob;
class ECSVGExportControllerJob;

// Renders a job's snapshot into the file format of the job (any thread).
class ECExportWriting {
public:
    using Snapshot = ECBaseExportControllerJob::Snapshot;
    static bool writePNG(const ECPNGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                         QString* errorMessage);
    static bool writeJPG(const ECJPGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                         QString* errorMessage);
    static bool writeHEIF(const ECHEIFExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                          QString* errorMessage);
    static bool writeEPS(const ECEPSExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                         QString* errorMessage);
    static bool writeSVG(const ECSVGExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                         QString* errorMessage);
    static bool writePSD(const ECPSDExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                         QString* errorMessage);
    static bool writePNGLayers(const ECPNGLayersExportControllerJob& job, const Snapshot& snapshot, const QString& path,
                               QString* errorMessage);
    // The canvas pixels an object covers in an export of the compositor's artboard at size
    // pixels: its drawing bounds scaled and rounded outward, clipped to the canvas (empty when
    // it draws nothing there); none when the compositor has no representation of it.
    static std::optional<QRect> layerRectForObject(const ECCompositor& compositor, const ECBaseObject* object,
                                                   const QSize& size);
    // The SVG document of an artboard at zoom (points become user units).
    static QByteArray svgData(ECObjectsContainer* container, double zoom, const QColor& background, double imageScale,
                              QString* errorMessage);
};
