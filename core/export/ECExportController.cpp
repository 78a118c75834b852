// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportController.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "core/export/writers/ECHEIFWriter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "platform/foundation/StringTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>
#include <QUuid>

#include <atomic>

// Runs export jobs in the background and puts their results in place. executeJobs takes snapshots
// of the jobs, renders them one after another on a pool thread and posts progress and completion
// back through the application's event queue. This small struct is the state shared between the
// controller, the worker and the posted blocks; each holds it through a shared pointer, so the
// flags outlive the controller. The static methods answer what the modes are called, which are
// available and which job class serves them, mostly by way of the value object registry.
struct ECExportController::Run {
    std::atomic_bool cancelled { false };
    std::atomic_bool finished { false };
};

namespace {

// The key of a mode's texts in the string tables, as its job class registered it.
QString modeKey(int mode)
{
    // The batch mode gets its key here, without a look at the registered job classes.
    if (mode == ECExportController::ECExportControllerModeBatch)
        return QStringLiteral("Batch");
    const QString className = ECExportControllerJobContainer::defaultJobClassNameForMode(mode);
    return className.isEmpty()
        ? QString()
        : ECValueObjectRegistry::instance().info(className, QStringLiteral("modeKey")).toString();
}

Error exportError(const QString& reason)
{
    return Error(ECExportController::errorDomain(), ECExportController::errorCode, reason);
}

bool removePath(const QString& path)
{
    QFileInfo info(path);
    // A link to a folder must not come this way: it is removed as a link below, and the folder it
    // points to keeps its contents.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // exists() follows links and is false for a dangling one, hence the second test.
    if (info.exists() || info.isSymLink())
        return QFile::remove(path);
    // Nothing at the path counts as removed, so callers can clear a place without looking first.
    return true;
}

} // namespace

QList<int> ECExportController::allAvailableExportControllerModeEnumNumbers()
{
    QList<int> modes { 0, 10, 11, 12, 20, 21, 30, 40, 50 };
    // HEIF is offered only where an encoder is present.
    if (!ECHEIFWriter::isEncoderAvailable())
        modes.removeAll(12);
    return modes;
}

QString ECExportController::localizedModeName(int mode)
{
    const QString key = modeKey(mode);
    // A mode without a registered key yields an empty text instead of a lookup with a hole in its
    // name.
    return key.isEmpty() ? QString() : localized(QStringLiteral("_ExportMode_%1_Name").arg(key));
}

QString ECExportController::localizedModeExplanation(int mode)
{
    const QString key = modeKey(mode);
    return key.isEmpty() ? QString() : localized(QStringLiteral("_ExportMode_%1_Explanation").arg(key));
}

QImage ECExportController::platformImageForMode(int mode)
{
    if (mode == ECExportControllerModeBatch) {
        // A stack of pages.
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        painter.setBrush(Qt::white);
        // Drawn from the back to the front: the page at (20, 10) comes first and the one at (8, 4)
        // last, covering the others. The rearmost page ends at (56, 60), inside the 64 pixel
        // image.
        for (int i = 2; i >= 0; --i)
            painter.drawRoundedRect(QRectF(8 + i * 6, 4 + i * 3, 36, 50), 4, 4);
        return image;
    }
    const QString className = ECExportControllerJobContainer::defaultJobClassNameForMode(mode);
    // The job exists just long enough to be asked for its icon. If no export job comes out of the
    // registry, the result is a null image.
    std::unique_ptr<QObject> job(ECValueObjectRegistry::instance().create(className, nullptr));
    auto* exportJob = qobject_cast<ECBaseExportControllerJob*>(job.get());
    return exportJob ? exportJob->jobPlatformIcon() : QImage();
}

QList<ECExportController::JobClass> ECExportController::allAvailableExportJobClassesToAddToBatchJob()
{
    QList<JobClass> classes;
    for (int mode : allAvailableExportControllerModeEnumNumbers()) {
        if (mode == ECExportControllerModeBatch)
            continue;
        const QString className = ECExportControllerJobContainer::defaultJobClassNameForMode(mode);
        if (!ECValueObjectRegistry::instance().contains(className))
            continue;
        // The class name is captured by value because the loop variable is gone when the function
        // is called. The new job has no parent, so it belongs to the caller; an object of another
        // type is deleted and null is returned.
        classes.append({ className, [className]() -> ECBaseExportControllerJob* {
                            QObject* created = ECValueObjectRegistry::instance().create(className, nullptr);
                            auto* job = qobject_cast<ECBaseExportControllerJob*>(created);
                            if (!job)
                                delete created;
                            else
                                job->setParent(nullptr);
                            return job;
                        } });
    }
    return classes;
}

ECExportController::ECExportController(ECDocument* document, int mode, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_mode(mode)
{
}

ECExportController::~ECExportController() { teardown(); }

bool ECExportController::isExecutingJobs() const { return m_run && !m_run->finished && !m_run->cancelled; }

void ECExportController::teardown()
{
    // The worker and the blocks already queued hold the run themselves, so they still see this
    // flag after the pointer is dropped below.
    if (m_run)
        m_run->cancelled = true;
    m_run.reset();
    m_tornDown = true;
}

// Handles a folder by copying it beside the target and swapping it in with renames, and a file by
// streaming it through QSaveFile. It touches no member, which lets the worker thread call it while
// the controller may be going away.
bool ECExportController::moveResultIntoPlace(const QString& temporaryPath, const QString& targetPath,
                                             QString* errorMessage)
{
    const QFileInfo source(temporaryPath);
    const QFileInfo target(targetPath);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (errorMessage)
            *errorMessage
                = localized(QStringLiteral("_ExportError_FolderMissing")).arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (source.isDir()) {
        // Copy into a sibling first (the temporary folder may be on another disk), then swap.
        const QString staging = QDir(folder).filePath(
            QStringLiteral(".%1.%2.partial").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
        if (!QDir().mkpath(staging))
            goto folderFailed;
        // Only files directly inside the folder are copied, hidden ones included, so a folder
        // result has to be flat.
        for (const QFileInfo& file : QDir(temporaryPath).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (!QFile::copy(file.absoluteFilePath(), QDir(staging).filePath(file.fileName()))) {
                QDir(staging).removeRecursively();
                goto folderFailed;
            }
        }
        {
            // The block around this variable ends before the failure label; without it the goto
            // statements above would jump past its initialization, which C++ forbids.
            QString backup;
            if (target.exists() || target.isSymLink()) {
                backup = QDir(folder).filePath(
                    QStringLiteral(".%1.%2.old").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
                // QFile::rename does not overwrite, so the old target has to step aside first. It
                // is kept under a unique hidden name until the new folder stands.
                if (!QFile::rename(targetPath, backup)) {
                    QDir(staging).removeRecursively();
                    goto folderFailed;
                }
            }
            if (!QFile::rename(staging, targetPath)) {
                // The swap failed halfway, so the old target gets its name back.
                if (!backup.isEmpty())
                    QFile::rename(backup, targetPath);
                QDir(staging).removeRecursively();
                goto folderFailed;
            }
            // The result is in place by now; a backup that cannot be removed does not turn the
            // export into a failure.
            if (!backup.isEmpty())
                removePath(backup);
        }
        return true;
    folderFailed:
        if (errorMessage)
            *errorMessage
                = localized(QStringLiteral("_ExportError_WriteFailed")).arg(QDir::toNativeSeparators(targetPath));
        return false;
    }
    QFile input(temporaryPath);
    if (!input.open(QIODevice::ReadOnly)) {
        if (errorMessage)
            *errorMessage = localized(QStringLiteral("_ExportError_ResultMissing"));
        return false;
    }
    // A file result does not replace an existing folder.
    if (target.isDir()) {
        if (errorMessage)
            *errorMessage
                = localized(QStringLiteral("_ExportError_WriteFailed")).arg(QDir::toNativeSeparators(targetPath));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so every exit before
    // that leaves an existing target as it was.
    QSaveFile output(targetPath);
    if (!output.open(QIODevice::WriteOnly)) {
        if (errorMessage)
            *errorMessage
                = localized(QStringLiteral("_ExportError_WriteFailed")).arg(QDir::toNativeSeparators(targetPath));
        return false;
    }
    QByteArray chunk;
    // Copied a mebibyte at a time, so a large result is not held in memory whole. An empty read
    // means either the end or an error; the check after the loop tells them apart.
    while (!(chunk = input.read(1 << 20)).isEmpty()) {
        if (output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            break;
        }
    }
    if (input.error() != QFileDevice::NoError)
        output.cancelWriting();
    // commit() returns false after cancelWriting(), so a short write, a read error and a failed
    // rename all end here.
    if (!output.commit()) {
        if (errorMessage)
            *errorMessage
                = localized(QStringLiteral("_ExportError_WriteFailed")).arg(QDir::toNativeSeparators(targetPath));
        return false;
    }
    return true;
}

void ECExportController::executeJobs(const QList<ECBaseExportControllerJob*>& jobs, bool copyToFinalURLWhenDone,
                                     ProgressBlock progressBlock, CompletionBlock completionBlock)
{
    // After teardown the call is dropped silently; not even the completion block runs.
    if (m_tornDown)
        return;
    // A new run supersedes the one before it.
    if (m_run)
        m_run->cancelled = true;
    auto run = std::make_shared<Run>();
    m_run = run;

    struct Task {
        ECBaseExportControllerJob::Snapshot snapshot;
        QString displayName;
        QString temporaryPath;
        QString finalPath;
    };
    auto tasks = std::make_shared<QList<Task>>();
    QList<QPointer<ECBaseExportControllerJob>> originals;
    ECDocument::initTempPath();
    // The first problem found is the one reported. The loop still goes on, so that the delegates
    // of all the jobs hear of the end.
    Error setupError;
    for (ECBaseExportControllerJob* job : jobs) {
        if (!job)
            continue;
        // Guarded pointers, because a job may be deleted while the run is still working on its
        // snapshot.
        originals.append(job);
        Task task;
        task.snapshot = job->makeSnapshotForDocument(m_document.data());
        // The writers watch the run's flag, so a cancelled run stops mid-render.
        task.snapshot.cancelled = std::shared_ptr<const std::atomic_bool>(run, &run->cancelled);
        task.displayName = job->jobDisplayName();
        task.temporaryPath = job->temporaryURLToSaveExecuteWithDocumentResultTo().toLocalFile();
        if (copyToFinalURLWhenDone) {
            // A missing location is found here, before anything is rendered.
            task.finalPath = ECBaseExportControllerJob::normalizedPathOfURL(job->urlToFinallySaveTo());
            if (task.finalPath.isEmpty() && !setupError)
                setupError = exportError(localized(QStringLiteral("_ExportError_NoLocation")).arg(task.displayName));
        }
        if (!task.snapshot.job && !setupError)
            setupError = exportError(localized(QStringLiteral("_ExportError_NoArtboard")));
        tasks->append(std::move(task));
    }

    QPointer<ECExportController> self = this;
    // Runs a block on the main thread unless the run was cancelled in the meantime. Posted to
    // the application: the controller may be destroyed on the main thread while a worker posts,
    // and a guarded pointer read on the worker cannot rule that out.
    auto onMain = [self, run](std::function<void()> block) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, block] {
                // Tested on delivery and not on posting, so blocks that were already waiting when
                // the run was cancelled are dropped too.
                if (!self || run->cancelled)
                    return;
                block();
            },
            Qt::QueuedConnection);
    };
    auto finish = [self, run, originals, completionBlock](const Error& error) {
        run->finished = true;
        // The run is cleared before anyone is told, so a callback sees the controller idle and may
        // start a new run. The comparison keeps a newer run from being cleared by an older one.
        if (self && self->m_run == run)
            self->m_run.reset();
        for (const QPointer<ECBaseExportControllerJob>& job : originals) {
            if (!job)
                continue;
            // Works on a copy of the list and looks again before each call, because a callback may
            // remove delegates or delete the job.
            const QList<ECBaseExportControllerJobDelegate*> delegates = job->delegates();
            for (ECBaseExportControllerJobDelegate* delegate : delegates) {
                if (job && job->delegates().contains(delegate))
                    delegate->exportControllerHasFinishedExecution(self.data());
            }
        }
        if (completionBlock)
            completionBlock(error);
    };

    if (setupError || tasks->isEmpty()) {
        // Posted even though the outcome is known, so the completion block does not run inside
        // executeJobs. An empty job list comes this way with a null error and counts as success.
        onMain([finish, setupError] { finish(setupError); });
        return;
    }

    // The lambda does not capture the controller itself, only shared state and the guarded
    // pointers inside the blocks.
    QThreadPool::globalInstance()->start([run, tasks, copyToFinalURLWhenDone, onMain, finish, progressBlock] {
        const int count = int(tasks->size());
        Error error;
        for (int index = 0; index < count && !run->cancelled; ++index) {
            const Task& task = tasks->at(index);
            if (progressBlock)
                onMain([progressBlock, index, count, name = task.displayName] {
                    // Reported before the job starts: the second of four jobs gives 0.25. The
                    // value 1.0 is posted after the last one.
                    progressBlock(double(index) / count, index, count, name);
                });
            // Each run writes beside the job's temporary location and takes it over only when
            // it is still wanted, so a cancelled run can never overwrite a newer result.
            const QFileInfo temporary(task.temporaryPath);
            QString runPath = temporary.absoluteDir().filePath(
                QStringLiteral("run-%1-%2").arg(QUuid::createUuid().toString(QUuid::Id128), temporary.fileName()));
            QString reason;
            // A cancelled writer may also fail here. The error set for it is not reported, since
            // the cancelled test after the loop returns first.
            if (!task.snapshot.job->writeSnapshot(task.snapshot, runPath, &reason)) {
                removePath(runPath);
                error = exportError(localized(QStringLiteral("_ExportError_JobFailed")).arg(task.displayName, reason));
                break;
            }
            if (run->cancelled) {
                removePath(runPath);
                break;
            }
            // The older result has to go first, because the rename does not overwrite.
            removePath(task.temporaryPath);
            if (!QFile::rename(runPath, task.temporaryPath)) {
                removePath(runPath);
                error = exportError(localized(QStringLiteral("_ExportError_ResultMissing")));
                break;
            }
            // Results of earlier jobs stay in place when a later one fails.
            if (copyToFinalURLWhenDone
                && !ECExportController::moveResultIntoPlace(task.temporaryPath, task.finalPath, &reason)) {
                error = exportError(reason);
                break;
            }
        }
        // Copied now, because the main thread may empty the list as soon as the next call has been
        // posted.
        const QString lastName = tasks->last().displayName;
        // Snapshots hold objects made on the main thread; they go away there too.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [tasks] { tasks->clear(); }, Qt::QueuedConnection);
        // Comes after the clearing was posted, so a cancelled run releases its snapshots on the
        // main thread as well.
        if (run->cancelled)
            return;
        // Posted events are delivered in order, so 1.0 arrives before the completion.
        if (progressBlock && !error)
            onMain([progressBlock, count, lastName] { progressBlock(1.0, count - 1, count, lastName); });
        onMain([finish, error] { finish(error); });
    });
}
