// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPNGExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <cmath>

static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPNGExportControllerJob"), [](QObject* owner) -> QObject* { return new ECPNGExportControllerJob(owner); },
    { { QStringLiteral("mode"), 10 },
      { QStringLiteral("modeKey"), QStringLiteral("PNG") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("png") } });

ECPNGExportControllerJob::ECPNGExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPNGExportControllerJob::jobDisplayName() const
{
    return localized(QStringLiteral("_ExportJob_PNG_Name"));
}

QString ECPNGExportControllerJob::resultPathExtension() const
{
    return QStringLiteral("png");
}

int ECPNGExportControllerJob::exportControllerMode() const
{
    return 10;
}

void ECPNGExportControllerJob::setDpi(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 1.0, 65535.0) : 72.0;
    setSetting("dpi", m_dpi, clamped);
}

void ECPNGExportControllerJob::setAntiAliasingFactor(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 1.0, 8.0) : 1.0;
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clamped);
}

bool ECPNGExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writePNG(*this, snapshot, path, errorMessage);
}
