// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/export/ECExportController.h"
#include "core/model/ECDocument.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/KeyValueObservation.h"
#include "sheets/export/ExportSheetJobConfigurationView.h"
#include "sheets/export/ExportSheetJobListView.h"
#include "sheets/export/ExportSheetPreviewView.h"

#include <QDBusConnection>
#include <QLabel>
#include <QList>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include <functional>
#include <optional>

class ECBaseExportControllerJob;
class ExportSheetSelectExportModeCollectionViewItem;

// The sheet that exports a document to files. One front container in which the mode picker,
// the content view (job list, configuration, preview) and the progress view take turns by
// sliding. The jobs of the chosen mode come from the document on every entry into the
// content view and go back into it whenever the user leaves it.
class ExportSheet : public BaseSheet {
    Q_OBJECT
public:
    enum class FrontView { None, Picker, Content, Progress };

    ExportSheet(ECDocument* document, bool presentExportSelectionAtStart, int orUseFixedExportMode,
                QObject* parent = nullptr);
    ~ExportSheet() override;

    QString interfaceName() const override { return QStringLiteral("ExportSheet"); }
    QString title() const override;
    bool isResizable() const override { return true; }
    QSize minSheetSize() const override { return QSize(1000, 660); }
    QSize maxSheetSize() const override { return QSize(2000, 2000); }
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }
    // The SVG preview is a web view.
    bool showsWebViews() const override;

    ECDocument* document() const { return m_document; }
    ECExportController* exportController() const { return m_exportController; }
    bool presentExportSelectionAtStart() const { return m_presentExportSelectionAtStart; }
    int exportMode() const { return m_exportMode; }
    QString defaultNameForDocument() const { return m_defaultNameForDocument; }
    void setDefaultNameForDocument(const QString& name) { m_defaultNameForDocument = name; }

    // Preview progress: a negative value hides the bar and its label.
    void setProgressForPreview(double progress);
    void setProgressLabelForPreview(const QString& label);
    // The run's progress (0..1) and its label.
    void setExportProgress(double progress);
    void setExportProgressLabel(const QString& label);

    void presentFrontContentView(QWidget* view, bool rightToLeft);
    void enterExportContentViewWithCurrentSettings();
    void createExportControllerWithAppropriateSettings();
    void saveCurrentJobsBackToDocument();
    void updatePreview();

    // The pre-run check: asks for locations where needed and reports once, queued on the
    // main thread (error, proceed); nothing is reported once the sheet has closed.
    using CheckCompletion = std::function<void(const Error& error, bool proceed)>;
    void bringUpSaveSheetForJobsIfNecessaryWithCompletionBlock(CheckCompletion completion);
    // The save panel for one job; the handler gets the chosen URL, or an empty one.
    void bringUpSaveSheetForJob(ECBaseExportControllerJob* job, const QString& informativeString,
                                std::function<void(const QUrl&)> completionHandler);
    // The name a save panel proposes for a job (without a folder).
    QString proposedFileNameForJob(const ECBaseExportControllerJob* job) const;
    // A chosen file name carrying the job's extension once (case-insensitive).
    static QString fileNameWithExtension(const QString& fileName, const QString& extension);

    // Escape and the close box: while a run is in front they stop it; otherwise they close.
    void cancelOperation() override;

    // The bus that reveals written files (the session bus unless set).
    void setFileViewerBus(const QDBusConnection& bus) { m_fileViewerBus = bus; }

    // Outlets.
    QWidget* frontContainerView() const { return m_frontContainerView; }
    QWidget* currentFrontSubView() const { return m_currentFrontSubView; }
    FrontView frontView() const { return m_frontView; }
    QWidget* selectExportModeContentView() const { return m_selectExportModeContentView; }
    QList<ExportSheetSelectExportModeCollectionViewItem*> availableExportModeItems() const { return m_modeItems; }
    QPushButton* selectCancelButton() const { return m_selectCancelButton; }
    QWidget* exportContentView() const { return m_exportContentView; }
    ExportSheetPreviewView* previewView() const { return m_previewView; }
    ExportSheetJobListView* jobListView() const { return m_jobListView; }
    ExportSheetJobConfigurationView* jobConfigurationView() const { return m_jobConfigurationView; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* exportBackButton() const { return m_exportBackButton; }
    QPushButton* exportCancelButton() const { return m_exportCancelButton; }
    QLabel* addJobInformativeLabel() const { return m_addJobInformativeLabel; }
    QProgressBar* progressIndicatorForPreview() const { return m_progressIndicatorForPreview; }
    QLabel* progressLabelTextFieldForPreview() const { return m_progressLabelTextFieldForPreview; }
    QWidget* exportProgressContentView() const { return m_exportProgressContentView; }
    QProgressBar* progressIndicatorForExport() const { return m_progressIndicatorForExport; }
    QLabel* progressLabelTextFieldForExport() const { return m_progressLabelTextFieldForExport; }
    QPushButton* progressCancelButton() const { return m_progressCancelButton; }
    QParallelAnimationGroup* slideAnimation() const { return m_slideAnimation; }

    static void registerInterface();

public slots:
    void backToSelectExportMode(QObject* sender = nullptr);
    void export_(QObject* sender = nullptr);
    // Stops a running export and returns to the content view.
    void cancelExport(QObject* sender = nullptr);
    void chooseExportMode(int mode);

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetWillDisappear() override;
    void teardown() override;

private:
    friend class ExportSheetInterfaceBuilder;
    void layoutExportContentView();
    void finishRunningSlide();
    void executeCurrentJobs(int runToken);
    void runDidComplete(const Error& error);
    void showErrorAlert(const Error& error, std::function<void()> then);
    void checkJobs(CheckCompletion report);

    QPointer<ECDocument> m_document;
    QPointer<ECExportController> m_exportController;
    bool m_presentExportSelectionAtStart;
    int m_exportMode;
    QString m_defaultNameForDocument;
    bool m_observersAddedForExportContentView = false;
    KeyValueObservation m_selectionObservation;
    FrontView m_frontView = FrontView::None;
    // Bumped by every cancel, so that a run's delayed start and callbacks know they are stale.
    int m_runToken = 0;
    bool m_tornDown = false;
    std::optional<QDBusConnection> m_fileViewerBus;

    QPointer<QWidget> m_frontContainerView;
    QPointer<QWidget> m_currentFrontSubView;
    QPointer<QWidget> m_slidingOutView;
    QPointer<QWidget> m_viewStore;
    QPointer<QWidget> m_selectExportModeContentView;
    QList<ExportSheetSelectExportModeCollectionViewItem*> m_modeItems;
    QPointer<QPushButton> m_selectCancelButton;
    QPointer<QWidget> m_exportContentView;
    QPointer<ExportSheetPreviewView> m_previewView;
    QPointer<ExportSheetJobListView> m_jobListView;
    QPointer<ExportSheetJobConfigurationView> m_jobConfigurationView;
    QPointer<QPushButton> m_exportButton;
    QPointer<QPushButton> m_exportBackButton;
    QPointer<QPushButton> m_exportCancelButton;
    QPointer<QLabel> m_addJobInformativeLabel;
    QPointer<QProgressBar> m_progressIndicatorForPreview;
    QPointer<QLabel> m_progressLabelTextFieldForPreview;
    QPointer<QWidget> m_exportProgressContentView;
    QPointer<QProgressBar> m_progressIndicatorForExport;
    QPointer<QLabel> m_progressLabelTextFieldForExport;
    QPointer<QPushButton> m_progressCancelButton;
    QPointer<QParallelAnimationGroup> m_slideAnimation;
};
