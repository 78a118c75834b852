// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECEPSExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Defines the EPS export job and enters it in the value object registry during static
// initialization, so that the controller can create it from its class name. The job adjusts two
// inherited settings for the format and hands the writing itself to ECExportWriting. Mode 21 and
// the "eps" extension stand both in the registry entry and in the methods below, so a change has
// to reach both.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECEPSExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECEPSExportControllerJob(owner); },
    { { QStringLiteral("mode"), 21 },
      { QStringLiteral("modeKey"), QStringLiteral("EPS") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("eps") } });

ECEPSExportControllerJob::ECEPSExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
    setBackgroundColorMode(BackgroundArtboardColor);
}

QString ECEPSExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_EPS_Name")); }

QString ECEPSExportControllerJob::resultPathExtension() const { return QStringLiteral("eps"); }

int ECEPSExportControllerJob::exportControllerMode() const { return 21; }

void ECEPSExportControllerJob::setBackgroundColorMode(int mode)
{
    // A request for a transparent background becomes the artboard's color; other modes pass
    // through unchanged.
    ECBaseExportControllerJob::setBackgroundColorMode(mode == BackgroundTransparent ? BackgroundArtboardColor : mode);
}

void ECEPSExportControllerJob::setImageScaleFactor(double value)
{
    setSetting("imageScaleFactor", m_imageScaleFactor, clampedImageScaleFactor(value));
}

bool ECEPSExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writeEPS(*this, snapshot, path, errorMessage);
}
