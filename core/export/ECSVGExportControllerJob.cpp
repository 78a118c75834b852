// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECSVGExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Adds the SVG export job to the value object registry during static initialisation, with a
// factory and a set of fixed values, and answers the base job's questions about name, extension
// and mode. The mode 30 and the extension stand both in the registered values and in the overrides
// below and have to be kept equal.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECSVGExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECSVGExportControllerJob(owner); },
    { { QStringLiteral("mode"), 30 },
      { QStringLiteral("modeKey"), QStringLiteral("SVG") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("svg") } });

ECSVGExportControllerJob::ECSVGExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECSVGExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_SVG_Name")); }

QString ECSVGExportControllerJob::resultPathExtension() const { return QStringLiteral("svg"); }

int ECSVGExportControllerJob::exportControllerMode() const { return 30; }

void ECSVGExportControllerJob::setImageScaleFactor(double value)
{
    // The factor is clamped before setSetting sees it, so an out-of-range request arrives there as
    // a bounded value.
    setSetting("imageScaleFactor", m_imageScaleFactor, clampedImageScaleFactor(value));
}

bool ECSVGExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writeSVG(*this, snapshot, path, errorMessage);
}
