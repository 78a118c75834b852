// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPNGExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

// Makes PNG export available as a job: a static initializer registers a factory and metadata under
// the class name, the setters clamp resolution and supersampling before storing them through
// setSetting, and writeSnapshot delegates to ECExportWriting::writePNG. Mode 10 and the extension
// png are written out in both the metadata and the overrides, so a change to one needs the other.
static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPNGExportControllerJob"),
    [](QObject* owner) -> QObject* { return new ECPNGExportControllerJob(owner); },
    { { QStringLiteral("mode"), 10 },
      { QStringLiteral("modeKey"), QStringLiteral("PNG") },
      { QStringLiteral("resultPathExtension"), QStringLiteral("png") } });

ECPNGExportControllerJob::ECPNGExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPNGExportControllerJob::jobDisplayName() const { return localized(QStringLiteral("_ExportJob_PNG_Name")); }

QString ECPNGExportControllerJob::resultPathExtension() const { return QStringLiteral("png"); }

int ECPNGExportControllerJob::exportControllerMode() const { return 10; }

void ECPNGExportControllerJob::setDpi(double value) { setSetting("dpi", m_dpi, clampedDpi(value)); }

void ECPNGExportControllerJob::setAntiAliasingFactor(double value)
{
    setSetting("antiAliasingFactor", m_antiAliasingFactor, clampedSupersamplingFactor(value));
}

// Passes the job itself along, so the writer can read its settings; success or failure comes back
// unchanged from writePNG.
bool ECPNGExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writePNG(*this, snapshot, path, errorMessage);
}
