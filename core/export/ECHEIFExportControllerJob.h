// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJob.h"

// Holds the two settings of a HEIF export, supersampling and encoder quality, on top of the base
// job. Both are Qt properties, so they can also be written by name through the meta-object system,
// and such a write goes through the same clamping setters.
class ECHEIFExportControllerJob : public ECBaseExportControllerJob {
    Q_OBJECT
    Q_PROPERTY(double antiAliasingFactor READ antiAliasingFactor WRITE setAntiAliasingFactor)
    Q_PROPERTY(double compression READ compression WRITE setCompression)

public:
    explicit ECHEIFExportControllerJob(QObject* parent = nullptr);

    QString jobDisplayName() const override;
    QString resultPathExtension() const override;
    int exportControllerMode() const override;

    // Supersampling (1..8 samples per pixel and side); the output size stays.
    double antiAliasingFactor() const { return m_antiAliasingFactor; }
    void setAntiAliasingFactor(double value);
    // Encoder quality 0..1, 1 = best.
    double compression() const { return m_compression; }
    void setCompression(double value);

    bool writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const override;

private:
    double m_antiAliasingFactor = 1.0;
    // Initialized without passing the clamp, so a new default must itself lie within 0..1.
    double m_compression = 0.8;
};
