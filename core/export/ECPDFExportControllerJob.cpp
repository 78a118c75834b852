// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECPDFExportControllerJob.h"

#include "core/export/ECExportWriting.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/StringTables.h"

#include <cmath>

static const bool registered = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ECPDFExportControllerJob"), [](QObject* owner) -> QObject* { return new ECPDFExportControllerJob(owner); },
    { { QStringLiteral("mode"), 20 }, { QStringLiteral("resultPathExtension"), QStringLiteral("pdf") } });

ECPDFExportControllerJob::ECPDFExportControllerJob(QObject* parent)
    : ECBaseExportControllerJob(parent)
{
    (void)registered;
}

QString ECPDFExportControllerJob::jobDisplayName() const
{
    return localized(QStringLiteral("_ExportJob_PDF_Name"));
}

QString ECPDFExportControllerJob::resultPathExtension() const
{
    return QStringLiteral("pdf");
}

int ECPDFExportControllerJob::exportControllerMode() const
{
    return 20;
}

void ECPDFExportControllerJob::setImageScaleFactor(double value)
{
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.25, 16.0) : 2.0;
    setSetting("imageScaleFactor", m_imageScaleFactor, clamped);
}

bool ECPDFExportControllerJob::writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const
{
    return ECExportWriting::writePDF(*this, snapshot, path, errorMessage);
}
