// SPDX-License-Identifier: GPL-3.0-or-later
// The run of an export: the checks of the locations, the progress and the end of the run.
#include "sheets/ExportSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Workspace.h"
#include "sheets/export/ExportSheetJobListView.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

// Takes an export from the click to the end of the sheet. The jobs first go back to the document,
// then checkJobs settles their locations, asking for new ones where needed. After that the
// progress view slides in, and a short delay later the controller gets the jobs; its callbacks
// move the bar and finish in runDidComplete. Two fields guard each delayed step: m_frontView tells
// whether the expected view is still in front, and m_runToken, raised at each start and cancel,
// tells whether the run is still the current one.
constexpr int RunDelayMs = 500;

Error checkError(const QString& key)
{
    return Error(ECExportController::errorDomain(), ECExportController::errorCode, localized(key));
}

} // namespace

void ExportSheet::export_(QObject*)
{
    if (m_frontView != FrontView::Content || !m_jobListView)
        return;
    saveCurrentJobsBackToDocument();
    QPointer<ExportSheet> self(this);
    bringUpSaveSheetForJobsIfNecessaryWithCompletionBlock([self](const Error& error, bool proceed) {
        // The answer arrives from the event loop, so the sheet may be gone or the user may have
        // left the content view since the click.
        if (!self || self->m_frontView != FrontView::Content)
            return;
        if (error) {
            self->showErrorAlert(error, nullptr);
            return;
        }
        if (!proceed)
            return;
        // Locations chosen in the panels belong to the document at once.
        self->saveCurrentJobsBackToDocument();
        // Setting 0 also restores the normal range if the last run had one job and left the bar
        // busy.
        self->setExportProgress(0);
        self->setExportProgressLabel(localized(QStringLiteral("_ExportSheet_StartingProgress")));
        self->presentFrontContentView(self->m_exportProgressContentView, true);
        // The timer carries its own copy of the token. If this run gets 1 and a cancel within the
        // delay makes it 2, executeCurrentJobs sees 1 against 2 and never reaches the controller.
        const int runToken = ++self->m_runToken;
        QTimer::singleShot(RunDelayMs, self, [self, runToken] {
            if (self)
                self->executeCurrentJobs(runToken);
        });
    });
}

void ExportSheet::executeCurrentJobs(int runToken)
{
    if (runToken != m_runToken || m_frontView != FrontView::Progress || !m_exportController || !m_jobListView)
        return;
    QPointer<ExportSheet> self(this);
    m_exportController->executeJobs(
        m_jobListView->currentJobs(), true,
        [self, runToken](double progress, int, int jobCount, const QString& jobDisplayName) {
            if (!self || runToken != self->m_runToken)
                return;
            // This has to come before the busy range is set, because it puts the range back to
            // 0..1000. At progress 1.0 the busy range is not set again, so a single job ends with
            // a full bar.
            self->setExportProgress(progress);
            self->setExportProgressLabel(jobDisplayName);
            // A single job has no steps to show; the bar runs busy until it is done.
            if (jobCount == 1 && progress < 1.0 && self->m_progressIndicatorForExport)
                self->m_progressIndicatorForExport->setRange(0, 0);
        },
        [self, runToken](const Error& error) {
            if (!self || runToken != self->m_runToken)
                return;
            self->runDidComplete(error);
        });
}

// A failed run shows its error and goes back to the content view. A successful one offers to
// reveal the written files, or closes the sheet by itself when no job has a location to reveal.
void ExportSheet::runDidComplete(const Error& error)
{
    QPointer<ExportSheet> self(this);
    if (error) {
        showErrorAlert(error, [self] {
            // Back to the jobs as the document holds them (the locations chosen are there).
            if (self && self->isOpen())
                self->enterExportContentViewWithCurrentSettings();
        });
        return;
    }
    setExportProgress(1.0);
    setExportProgressLabel(localized(QStringLiteral("_ExportSheet_CompletedProgress")));
    QList<QUrl> urls;
    if (m_jobListView) {
        for (ECBaseExportControllerJob* job : m_jobListView->currentJobs()) {
            if (!job->urlToFinallySaveTo().isEmpty())
                urls.append(job->urlToFinallySaveTo());
        }
    }
    if (urls.isEmpty()) {
        // The progress view is still in front during this delay. A cancel then raises the token
        // and returns to the content view, and the comparison keeps the timer from closing the
        // sheet.
        const int runToken = m_runToken;
        QTimer::singleShot(RunDelayMs, this, [self, runToken] {
            if (self && self->isOpen() && runToken == self->m_runToken)
                self->close();
        });
        return;
    }
    Alert alert;
    alert.setAlertStyle(Alert::InformationalAlertStyle);
    alert.setMessageText(localized(QStringLiteral("_ExportSheet_ExportDoneAlertMessage")));
    alert.setInformativeText(localized(QStringLiteral("_ExportSheet_ExportDoneAlertInformative")));
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    alert.addButton(localized(QStringLiteral("_ExportSheet_ExportDoneAlertRevealInFinderButton")));
    // Copied out of the sheet so that the reveal button works without touching self, which may be
    // null by the time the alert is answered.
    const std::optional<QDBusConnection> bus = m_fileViewerBus;
    alert.beginSheetModalForWindow(sheet(), [self, urls, bus](int returnCode, bool) {
        if (returnCode == Alert::SecondButtonReturn) {
            if (bus)
                Workspace::activateFileViewerSelectingURLs(urls, *bus);
            else
                Workspace::activateFileViewerSelectingURLs(urls);
        }
        if (self && self->isOpen()) {
            // The run is over: closing now is not a cancel.
            self->m_frontView = FrontView::Content;
            self->close();
        }
    });
}

void ExportSheet::cancelExport(QObject*)
{
    if (m_frontView != FrontView::Progress)
        return;
    // The controller's teardown stops the writers; nothing of this run calls back.
    ++m_runToken;
    // The token is already raised here, so a callback made from within teardown is dropped as
    // stale.
    if (m_exportController)
        m_exportController->teardown();
    enterExportContentViewWithCurrentSettings();
}

// The optional step runs after the alert is answered. export_ passes none, since the content view
// is still in front; runDidComplete passes the way back to it.
void ExportSheet::showErrorAlert(const Error& error, std::function<void()> then)
{
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(error.localizedDescription());
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    alert.beginSheetModalForWindow(sheet(), [then](int, bool) {
        if (then)
            then();
    });
}

// --- The pre-run check

void ExportSheet::bringUpSaveSheetForJobsIfNecessaryWithCompletionBlock(CheckCompletion completion)
{
    // Every report is queued, made at most once, and dropped once the sheet has closed.
    auto reported = std::make_shared<bool>(false);
    QPointer<ExportSheet> self(this);
    // checkJobs hands copies of this function to panel handlers. The flag sits behind a shared
    // pointer so that all copies see the same one.
    CheckCompletion report = [self, reported, completion](const Error& error, bool proceed) {
        if (*reported)
            return;
        *reported = true;
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, completion, error, proceed] {
                // Tested on delivery and not when the report is made, because the sheet can close
                // while the call is queued.
                if (self && self->isOpen() && completion)
                    completion(error, proceed);
            },
            Qt::QueuedConnection);
    };
    checkJobs(report);
}

void ExportSheet::checkJobs(CheckCompletion report)
{
    if (!m_jobListView) {
        // An empty error with proceed false is a quiet stop: export_ shows no alert and starts no
        // run. A cancelled panel is reported the same way.
        report(Error(), false);
        return;
    }
    const QList<ECBaseExportControllerJob*> jobs = m_jobListView->currentJobs();
    QPointer<ExportSheet> self(this);

    // One job of one format: always the panel, even with a location.
    if (jobs.size() == 1 && m_exportMode != ECExportController::ECExportControllerModeBatch) {
        // The panel stays open across the event loop, so the job is watched by a QPointer and
        // tested again in the handler.
        QPointer<ECBaseExportControllerJob> job = jobs.first();
        bringUpSaveSheetForJob(job, QString(), [job, report](const QUrl& url) {
            if (url.isEmpty() || !job) {
                report(Error(), false);
                return;
            }
            job->setUrlToFinallySaveTo(url);
            report(Error(), true);
        });
        return;
    }

    QList<ECBaseExportControllerJob*> unwritable;
    bool foundDuplicate = false;
    for (ECBaseExportControllerJob* job : jobs) {
        if (job->urlToFinallySaveTo().isEmpty()) {
            report(checkError(QStringLiteral("_ExportSheet_BatchExport_URLsMissingError")), false);
            return;
        }
        if (job->checkIfURLToFinallySaveToIsWriteable()) {
            // The search ends at the first duplicate, but jobs already found unwritable are still
            // dealt with first below.
            if (job->urlToFinallySaveToIsDuplicateInAllJobs(jobs)) {
                foundDuplicate = true;
                break;
            }
        } else {
            unwritable.append(job);
        }
    }
    // Unwritable locations go before duplicates, since a new location can also settle a duplicate.
    // With A unwritable and B and C on the same file, the panel for A comes first and the next
    // pass reports the duplicate.
    if (unwritable.isEmpty()) {
        if (foundDuplicate)
            report(checkError(QStringLiteral("_ExportSheet_BatchExport_URLsDuplicateError")), false);
        else
            report(Error(), true);
        return;
    }
    // One job is asked for per pass. If B and C are unwritable, the panel for B leads to a second
    // pass that asks for C, and a third that finds both writable lets the run proceed.
    QPointer<ECBaseExportControllerJob> job = unwritable.first();
    const QString message
        = localized(QStringLiteral("_ExportSheet_BatchExport_NeedToReSelectURL")).arg(job->jobDisplayName());
    bringUpSaveSheetForJob(job, message, [self, job, report](const QUrl& url) {
        // The panel's answer is handled from the event loop, as the next check expects.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, job, report, url] {
                // The receiver is the application, so this runs even when the sheet has been
                // deleted; self has to be tested before anything else.
                if (!self || !self->isOpen()) {
                    report(Error(), false);
                    return;
                }
                if (url.isEmpty() || !job) {
                    report(Error(), false);
                    return;
                }
                job->setUrlToFinallySaveTo(url);
                // The whole list is checked again, because the new location may be unwritable too
                // or equal that of another job.
                self->checkJobs(report);
            },
            Qt::QueuedConnection);
    });
}
