// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECExportControllerJobContainer.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"

ECExportControllerJobContainer::ECExportControllerJobContainer(ECDocument* document)
    : QObject(document), m_document(document)
{
}

ECExportControllerJobContainer::~ECExportControllerJobContainer() = default;

QString ECExportControllerJobContainer::defaultJobClassNameForMode(int mode)
{
    switch (mode) {
    case 0:
    case 10:
        return QStringLiteral("ECPNGExportControllerJob");
    case 11:
        return QStringLiteral("ECJPGExportControllerJob");
    case 12:
        return QStringLiteral("ECHEIFExportControllerJob");
    case 20:
        return QStringLiteral("ECPDFExportControllerJob");
    case 21:
        return QStringLiteral("ECEPSExportControllerJob");
    case 30:
        return QStringLiteral("ECSVGExportControllerJob");
    case 40:
        return QStringLiteral("ECPSDExportControllerJob");
    case 50:
        return QStringLiteral("ECPNGLayersExportControllerJob");
    default:
        return {};
    }
}

QList<QObject*> ECExportControllerJobContainer::jobsForMode(int mode, bool andCreateDefaultIfNoneExists)
{
    if (!m_jobs.contains(mode) && !m_unknownJobs.contains(mode) && andCreateDefaultIfNoneExists) {
        const QString className = defaultJobClassNameForMode(mode);
        if (QObject* job = ECValueObjectRegistry::instance().create(className, this)) {
            job->setParent(this);
            m_jobs.insert(mode, { job });
        }
    }
    return m_jobs.value(mode);
}

void ECExportControllerJobContainer::setJobsRaw(const QList<QObject*>& jobs, int forMode)
{
    const QList<QObject*> old = m_jobs.value(forMode);
    for (QObject* job : jobs) {
        if (job)
            job->setParent(this);
    }
    for (QObject* job : old) {
        if (job && !jobs.contains(job))
            job->deleteLater();
    }
    QList<QObject*> kept;
    for (QObject* job : jobs) {
        if (job)
            kept.append(job);
    }
    m_jobs.insert(forMode, kept);
    m_unknownJobs.remove(forMode);
}

void ECExportControllerJobContainer::setJobs(const QList<QObject*>& jobs, int forMode)
{
    setJobsRaw(jobs, forMode);
    if (m_document)
        m_document->markEditedWithoutUndoRegistration();
}

QList<int> ECExportControllerJobContainer::modes() const
{
    QList<int> modes = m_jobs.keys();
    for (int mode : m_unknownJobs.keys()) {
        if (!modes.contains(mode))
            modes.append(mode);
    }
    std::sort(modes.begin(), modes.end());
    return modes;
}
