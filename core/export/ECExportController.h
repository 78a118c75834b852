// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/Error.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ECBaseExportControllerJob;
class ECDocument;

/*
 * ECExportController — runs export jobs of a document. Each run copies the jobs and their
 * artboards at the start, renders them in order on a worker thread, and reports progress and
 * completion on the main thread. A new run cancels the one before it; a cancelled or torn
 * down run calls nothing back.
 */
class ECExportController : public QObject {
    Q_OBJECT

public:
    enum Mode {
        ECExportControllerModeBatch = 0,
        ECExportControllerModePNG = 10,
        ECExportControllerModeJPG = 11,
        ECExportControllerModeHEIF = 12,
        ECExportControllerModePDF = 20,
        ECExportControllerModeEPS = 21,
        ECExportControllerModeSVG = 30,
        ECExportControllerModePSD = 40,
        ECExportControllerModePNGLayers = 50,
    };

    // progress 0..1 of the whole run, the job's index and count, the job's display name.
    using ProgressBlock
        = std::function<void(double progress, int jobIndex, int jobCount, const QString& jobDisplayName)>;
    // A null Error on success.
    using CompletionBlock = std::function<void(const Error& error)>;

    struct JobClass {
        QString className;
        std::function<ECBaseExportControllerJob*()> newJob;
    };

    static QList<int> allAvailableExportControllerModeEnumNumbers();
    static QString localizedModeName(int mode);
    static QString localizedModeExplanation(int mode);
    static QImage platformImageForMode(int mode);
    static QList<JobClass> allAvailableExportJobClassesToAddToBatchJob();

    ECExportController(ECDocument* document, int mode, QObject* parent = nullptr);
    ~ECExportController() override;

    ECDocument* document() const { return m_document.data(); }
    int mode() const { return m_mode; }

    // Writes every job's result to its temporary location and, with copyToFinalURLWhenDone,
    // moves it into place atomically. Stops at the first failure ("Export" code 100).
    void executeJobs(const QList<ECBaseExportControllerJob*>& jobs, bool copyToFinalURLWhenDone,
                     ProgressBlock progressBlock, CompletionBlock completionBlock);
    bool isExecutingJobs() const;
    // Cancels any run; no block is called afterwards. Safe to call twice.
    void teardown();

    static constexpr int errorCode = 100;
    static QString errorDomain() { return QStringLiteral("Export"); }

    // Puts a finished result at the target: files through a rename in the target's folder, a
    // folder by swapping it in. False with a reason; an existing target then stays.
    static bool moveResultIntoPlace(const QString& temporaryPath, const QString& targetPath, QString* errorMessage);

private:
    struct Run;
    QPointer<ECDocument> m_document;
    int m_mode;
    std::shared_ptr<Run> m_run;
    bool m_tornDown = false;
};
