// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECHEIFExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Makes HEIF export available as a job. A static initializer registers a factory and metadata
// under the class name, the setters pass clamped values to the base class's setSetting, and
// writeSnapshot hands the job and its snapshot to ECExportWriting. Mode 12 and the extension heic
// stand both in the metadata and in the overrides below, so they have to change together.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECHEIFExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECHEIFExportControllerJob(owner); },
    { { QStringLiteral("mode"), 12 },
      { QStringLiteral("modeKey"), QStringLiteral("HEIF") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("heic") } });

// The cast to void has no effect at run time; it marks the file's static as used.
ECHEIFExportControllerJob::ECHEIFExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECHEIFExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_HEIF_Name")); }

QString ECHEIFExportControllerJob::resultPathExtension() const { return QStringLiteral("heic"); }

int ECHEIFExportControllerJob::exportControllerMode() const { return 12; }

void ECHEIFExportControllerJob::setAntiAliasingFactor(double value)
{
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clampedSupersamplingFactor(value));
}

void ECHEIFExportControllerJob::setCompression(double value)
{
    // Names its own change kind, whereas the anti-aliasing setter leaves the kind at setSetting's
    // default.
    setSetting("compression", m_compression, clampedCompression(value), ChangeKind::Compression);
}

bool ECHEIFExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path,
                                              QString* errorMessage) const
{
    return ECExportWriting::writeHEIF(*this, snapshot, path, errorMessage);
}
