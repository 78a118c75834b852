// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECHEIFExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <cmath>

static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECHEIFExportControllerJob"), [](QObject* owner) -> QObject* { return new ECHEIFExportControllerJob(owner); },
    { { QStringLiteral("mode"), 12 },
      { QStringLiteral("modeKey"), QStringLiteral("HEIF") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("heic") } });

ECHEIFExportControllerJob::ECHEIFExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECHEIFExportControllerJob::jobDisplayName() const
{
    return localized(QStringLiteral("_ExportJob_HEIF_Name"));
}

QString ECHEIFExportControllerJob::resultPathExtension() const
{
    return QStringLiteral("heic");
}

int ECHEIFExportControllerJob::exportControllerMode() const
{
    return 12;
}

void ECHEIFExportControllerJob::setAntiAliasingFactor(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 1.0, 8.0) : 1.0;
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clamped);
}

void ECHEIFExportControllerJob::setCompression(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.8;
    setSetting("compression", m_compression, clamped, ChangeKind::Compression);
}

bool ECHEIFExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writeHEIF(*this, snapshot, path, errorMessage);
}
