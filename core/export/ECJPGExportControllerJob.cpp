// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECJPGExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Makes JPG export available as a job: it registers a factory and metadata under the class name,
// clamps its settings on the way into setSetting, and leaves the encoding to
// ECExportWriting::writeJPG. Mode 11 and the extension jpg appear in the metadata and again in the
// overrides, and the two places must agree.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECJPGExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECJPGExportControllerJob(owner); },
    { { QStringLiteral("mode"), 11 },
      { QStringLiteral("modeKey"), QStringLiteral("JPG") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("jpg") } });

ECJPGExportControllerJob::ECJPGExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
    // JPEG has no alpha channel, so transparent areas need a colour behind them; a new job
    // therefore starts with the artboard's.
    setBackgroundColorMode(BackgroundArtboardColor);
}

QString ECJPGExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_JPG_Name")); }

QString ECJPGExportControllerJob::resultPathExtension() const { return QStringLiteral("jpg"); }

int ECJPGExportControllerJob::exportControllerMode() const { return 11; }

void ECJPGExportControllerJob::setDpi(double value) { setSetting("dpi", m_dpi, clampedDpi(value)); }

void ECJPGExportControllerJob::setAntiAliasingFactor(double value)
{
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clampedSupersamplingFactor(value));
}

void ECJPGExportControllerJob::setCompression(double value)
{
    // The clamp comes before setSetting, so an out-of-range quality never reaches the member
    // through this setter.
    setSetting("compression", m_compression, clampedCompression(value), ChangeKind::Compression);
}

bool ECJPGExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writeJPG(*this, snapshot, path, errorMessage);
}
