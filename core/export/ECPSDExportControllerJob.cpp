// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPSDExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Adds the PSD export job to the value object registry during static initialisation, with a
// factory and a set of fixed values, and answers the base job's questions about name, extension
// and mode. The mode 40 and the extension stand both in the registered values and in the overrides
// below, so a change to one needs the same change to the other.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPSDExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECPSDExportControllerJob(owner); },
    { { QStringLiteral("mode"), 40 },
      { QStringLiteral("modeKey"), QStringLiteral("PSD") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("psd") } });

ECPSDExportControllerJob::ECPSDExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPSDExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_PSD_Name")); }

QString ECPSDExportControllerJob::resultPathExtension() const { return QStringLiteral("psd"); }

int ECPSDExportControllerJob::exportControllerMode() const { return 40; }

void ECPSDExportControllerJob::setAdditionalContentScaleFactor(double value)
{
    // Clamping comes first, so setSetting receives a bounded factor whatever the caller passes.
    setSetting("additionalContentScaleFactor", m_additionalContentScaleFactor, clampedSupersamplingFactor(value));
}

bool ECPSDExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writePSD(*this, snapshot, path, errorMessage);
}
