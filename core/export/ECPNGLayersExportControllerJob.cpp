// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPNGLayersExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Makes the export of separate PNG layers available as a job. It registers a factory and metadata
// under the class name, clamps its one setting of its own, and passes the snapshot to
// ECExportWriting::writePNGLayers. Mode 50 and the result extension are given in both the metadata
// and the overrides and must stay the same in both.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPNGLayersExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECPNGLayersExportControllerJob(owner); },
    { { QStringLiteral("mode"), 50 },
      { QStringLiteral("modeKey"), QStringLiteral("PNGLayers") },
      { QStringLiteral("resultPathExtension"), QString() } });

ECPNGLayersExportControllerJob::ECPNGLayersExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPNGLayersExportControllerJob::jobDisplayName() const
{
    return localized(QStringLiteral("_ExportJob_PNGLayers_Name"));
}

QString ECPNGLayersExportControllerJob::resultPathExtension() const { return QString(); }

int ECPNGLayersExportControllerJob::exportControllerMode() const { return 50; }

void ECPNGLayersExportControllerJob::setAdditionalContentScaleFactor(double value)
{
    // Uses the same clamp as the anti-aliasing factor of the flat image jobs, so both settings
    // share one range.
    setSetting("additionalContentScaleFactor", m_additionalContentScaleFactor, clampedSupersamplingFactor(value));
}

bool ECPNGLayersExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path,
                                                   QString* errorMessage) const
{
    return ECExportWriting::writePNGLayers(*this, snapshot, path, errorMessage);
}
