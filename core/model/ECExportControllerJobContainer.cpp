// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECExportControllerJobContainer.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"

// Keeps lists of export jobs by mode and tells the document when they have been edited. Lists
// enter through jobsForMode, which can create a default job, or through setJobsRaw, which makes
// the container the parent of the jobs; both then call watchJobs. A job that announces a change
// only gets its modes noted in m_changedModes. The document hears of it when setJobs is next
// called for such a mode, which reads the note before setJobsRaw clears it.
ECExportControllerJobContainer::ECExportControllerJobContainer(ECDocument* document)
    : QObject(document)
    , m_document(document)
{
}

ECExportControllerJobContainer::~ECExportControllerJobContainer() = default;

QString ECExportControllerJobContainer::defaultJobClassNameForMode(int mode)
{
    // Each job class registers the mode it exports; the batch mode (0) runs PNG jobs.
    const int jobMode = mode == 0 ? 10 : mode;
    const ECValueObjectRegistry& registry = ECValueObjectRegistry::instance();
    for (const QString& className : registry.classNames()) {
        const QVariant registered = registry.info(className, QStringLiteral("mode"));
        if (registered.isValid() && registered.toInt() == jobMode)
            return className;
    }
    return {};
}

QList<QObject*> ECExportControllerJobContainer::jobsForMode(int mode, bool andCreateDefaultIfNoneExists)
{
    // Tests for the key, not for an empty list: a mode whose jobs were all removed stays empty and
    // gets no new default.
    if (!m_jobs.contains(mode) && !m_unknownJobs.contains(mode) && andCreateDefaultIfNoneExists) {
        const QString className = defaultJobClassNameForMode(mode);
        if (QObject* job = ECValueObjectRegistry::instance().create(className, this)) {
            job->setParent(this);
            m_jobs.insert(mode, { job });
            watchJobs(mode);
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
    // Jobs in both lists survive: replacing A, B with B, C discards only A. Deletion waits for the
    // event loop, so a job may still be running code up the call stack.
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
    m_changedModes.remove(forMode);
    watchJobs(forMode);
}

// Drops the old connections first; a job kept across two lists would otherwise be connected twice.
void ECExportControllerJobContainer::watchJobs(int mode)
{
    for (const QMetaObject::Connection& connection : m_jobWatches.take(mode))
        disconnect(connection);
    QList<QMetaObject::Connection> connections;
    for (QObject* job : m_jobs.value(mode)) {
        // Jobs announce every change of a setting with valueChanged(QString).
        if (job->metaObject()->indexOfSignal("valueChanged(QString)") < 0)
            continue;
        connections.append(connect(job, SIGNAL(valueChanged(QString)), this, SLOT(jobDidChange())));
    }
    m_jobWatches.insert(mode, connections);
}

void ECExportControllerJobContainer::jobDidChange()
{
    // sender() is only valid in a slot invoked by a signal, so this must not be called directly. A
    // job listed under several modes marks each of them.
    QObject* job = sender();
    for (auto it = m_jobs.constBegin(); it != m_jobs.constEnd(); ++it) {
        if (it.value().contains(job))
            m_changedModes.insert(it.key());
    }
}

void ECExportControllerJobContainer::setJobs(const QList<QObject*>& jobs, int forMode)
{
    QList<QObject*> kept;
    for (QObject* job : jobs) {
        if (job)
            kept.append(job);
    }
    // Lists compare by pointer, so a setting edited inside the same job shows only through
    // m_changedModes. Storing a mode for the first time counts as a change even when the list is
    // empty.
    const bool changed = m_jobs.value(forMode) != kept || m_changedModes.contains(forMode)
        || (!m_jobs.contains(forMode) && !m_unknownJobs.contains(forMode));
    // Jobs of classes this build lacks are not in the list; they must not be lost with it.
    const bool hadUnknown = m_unknownJobs.contains(forMode);
    const QCborArray unknown = m_unknownJobs.value(forMode);
    setJobsRaw(kept, forMode);
    if (hadUnknown)
        m_unknownJobs.insert(forMode, unknown);
    if (changed && m_document)
        m_document->markEditedWithoutUndoRegistration();
}

QList<int> ECExportControllerJobContainer::modes() const
{
    QList<int> modes = m_jobs.keys();
    // A mode may have known and unknown jobs at once and is listed once: known 2 and 10 with
    // unknown 2 and 5 give 2, 5, 10.
    for (int mode : m_unknownJobs.keys()) {
        if (!modes.contains(mode))
            modes.append(mode);
    }
    std::sort(modes.begin(), modes.end());
    return modes;
}
