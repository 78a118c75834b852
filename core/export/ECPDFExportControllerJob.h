// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJob.h"

// Describes a PDF export job, which takes several artboards in one pass and reports that its
// result is not a raster image. Its own setting is the density for content that has to be
// rasterized.
class ECPDFExportControllerJob : public ECBaseExportControllerJob {
    Q_OBJECT
    Q_PROPERTY(double imageScaleFactor READ imageScaleFactor WRITE setImageScaleFactor)

public:
    explicit ECPDFExportControllerJob(QObject* parent = nullptr);

    QString jobDisplayName() const override;
    QString resultPathExtension() const override;
    int exportControllerMode() const override;
    bool supportsMultipleObjectsContainerInSingleExportPass() const override { return true; }
    bool producesRasterImage() const override { return false; }

    // Density of the parts that must become pixels (× 72 = dpi).
    double imageScaleFactor() const { return m_imageScaleFactor; }
    void setImageScaleFactor(double value);

    bool writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const override;

private:
    // Stands for 144 dpi; changes go through the setter, which clamps them.
    double m_imageScaleFactor = 2.0;
};
