// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECJPGExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <cmath>

static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECJPGExportControllerJob"), [](QObject* owner) -> QObject* { return new ECJPGExportControllerJob(owner); },
    { { QStringLiteral("mode"), 11 },
      { QStringLiteral("modeKey"), QStringLiteral("JPG") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("jpg") } });

ECJPGExportControllerJob::ECJPGExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
    setBackgroundColorMode(BackgroundArtboardColor);
}

QString ECJPGExportControllerJob::jobDisplayName() const
{
    return localized(QStringLiteral("_ExportJob_JPG_Name"));
}

QString ECJPGExportControllerJob::resultPathExtension() const
{
    return QStringLiteral("jpg");
}

int ECJPGExportControllerJob::exportControllerMode() const
{
    return 11;
}

void ECJPGExportControllerJob::setDpi(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 1.0, 65535.0) : 72.0;
    setSetting("dpi", m_dpi, clamped);
}

void ECJPGExportControllerJob::setAntiAliasingFactor(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 1.0, 8.0) : 1.0;
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clamped);
}

void ECJPGExportControllerJob::setCompression(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.8;
    setSetting("compression", m_compression, clamped, ChangeKind::Compression);
}

bool ECJPGExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writeJPG(*this, snapshot, path, errorMessage);
}
