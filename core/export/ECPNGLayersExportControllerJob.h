// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJob.h"

// Describes a job that exports layers as PNG, with one supersampling factor applied to them all.
// The factor is a Qt property, so writes by name also run through the clamping setter.
class ECPNGLayersExportControllerJob : public ECBaseExportControllerJob {
    Q_OBJECT
    Q_PROPERTY(
        double additionalContentScaleFactor READ additionalContentScaleFactor WRITE setAdditionalContentScaleFactor)

public:
    explicit ECPNGLayersExportControllerJob(QObject* parent = nullptr);

    QString jobDisplayName() const override;
    QString resultPathExtension() const override;
    int exportControllerMode() const override;

    // Supersampling of every layer, as anti-aliasing does for flat images.
    double additionalContentScaleFactor() const { return m_additionalContentScaleFactor; }
    void setAdditionalContentScaleFactor(double value);

    bool writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const override;

private:
    // One sample per pixel and side, so layers are not supersampled by default.
    double m_additionalContentScaleFactor = 1.0;
};
