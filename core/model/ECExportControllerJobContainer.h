// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

class ECDocument;

// The document's export jobs, per export mode (0 batch, 10 PNG, 11 JPEG, 12 HEIF, 20 PDF,
// 21 EPS, 30 SVG, 40 Photoshop, 50 PNG layers). Jobs are QObjects created by class name
// through ECValueObjectRegistry and owned here; their stored properties are archived.
// Storing a changed job list marks the document edited without an undo step.
class ECExportControllerJobContainer : public QObject {
    Q_OBJECT
public:
    explicit ECExportControllerJobContainer(ECDocument* document);
    ~ECExportControllerJobContainer() override;

    // The stored job objects themselves. A default (one job of the mode's class; for the
    // batch mode one PNG job) is made only when the mode has no entry at all and the job
    // class is registered; a stored empty list stays empty.
    QList<QObject*> jobsForMode(int mode, bool andCreateDefaultIfNoneExists);
    // Marks the document edited only when the list differs from the stored one or a stored
    // job of the mode announced a change since it was stored. The mode's jobs of unknown
    // classes stay.
    void setJobs(const QList<QObject*>& jobs, int forMode);
    bool hasEntryForMode(int mode) const { return m_jobs.contains(mode); }
    QList<int> modes() const;
    static QString defaultJobClassNameForMode(int mode);

    // Jobs whose class this build does not know, kept as archived values per mode.
    QHash<int, QCborArray> unknownArchivedJobs() const { return m_unknownJobs; }
    void setUnknownArchivedJobs(int mode, const QCborArray& jobs) { m_unknownJobs.insert(mode, jobs); }
    // Restores without marking the document edited (the archive).
    void setJobsRaw(const QList<QObject*>& jobs, int forMode);

private slots:
    void jobDidChange();

private:
    void watchJobs(int mode);
    ECDocument* m_document;
    QHash<int, QList<QObject*>> m_jobs;
    QHash<int, QCborArray> m_unknownJobs;
    // Modes whose stored jobs changed since they were stored.
    QSet<int> m_changedModes;
    QHash<int, QList<QMetaObject::Connection>> m_jobWatches;
};
