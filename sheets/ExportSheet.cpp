// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ExportSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/support/ECWebEngineAvailability.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/OpacityHelper.h"
#include "sheets/export/ExportSheetJobConfigurationView.h"
#include "sheets/export/ExportSheetJobListView.h"
#include "sheets/export/ExportSheetPreviewView.h"
#include "sheets/export/ExportSheetSelectExportModeCollectionViewItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace {

// Drives exporting through up to three front views: a mode picker, a job editor with preview, and
// a progress view. A builder creates them in a hidden store, and presentFrontContentView() moves
// one at a time into the container, sliding out the previous one. m_frontView names the view in
// front and decides which actions are accepted. m_exportMode has to be set before the job editor
// is entered, because layout, controller and job list all depend on it. Jobs are read from the
// document on entry and written back on leaving, which must happen before teardown() drops the
// document.
constexpr int SlideDurationMs = 300;
constexpr int Margin = 20;
constexpr int Gap = 12;
constexpr int ButtonRowHeight = 32;
constexpr int JobListWidth = 300;
constexpr int ConfigurationWidth = 320;
constexpr int PickerColumns = 3;

// A plain view that tells its owner when its size changes (views lay themselves out by hand).
class FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    // Set after construction and empty until then, hence the test before the call.
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

QPushButton* makeButton(const QString& key, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(localized(key), parent);
    button->setObjectName(objectName);
    button->setMinimumWidth(96);
    // Inside a QDialog, a focused auto-default button would take over the Return key. With this
    // off, only an explicit setDefault() chooses that button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds the three front views in code and connects the sheet's outlets.
class ExportSheetInterfaceBuilder {
public:
    static QWidget* build(ExportSheet* sheet)
    {
        // Created without a parent and returned that way, so the receiver has to take ownership.
        // Everything built below hangs under it.
        auto* root = new FrameView;
        root->setObjectName(QStringLiteral("ExportSheetContentView"));
        root->resize(1000, 620);
        auto* container = new FrameView(root);
        container->setObjectName(QStringLiteral("frontContainerView"));
        // Hidden parent for the views that are not in front. It keeps them owned by the widget
        // tree while they wait, and finishRunningSlide() returns them here.
        auto* store = new QWidget(root);
        store->setObjectName(QStringLiteral("ExportSheetViewStore"));
        store->hide();
        // The callbacks live in widgets, whose lifetime may differ from the sheet's. The QPointer
        // turns null when the sheet is destroyed, and the callbacks then do nothing.
        QPointer<ExportSheet> guarded(sheet);
        root->onResize = [root, container] { container->setGeometry(root->rect()); };
        // A resize skipped during a slide is made up for afterwards, when finishRunningSlide()
        // fits the front view to the container's current size.
        container->onResize = [guarded, container] {
            if (!guarded || !guarded->m_currentFrontSubView)
                return;
            // A slide places its views itself; otherwise the front view fills the container.
            if (guarded->m_slideAnimation && guarded->m_slideAnimation->state() == QAbstractAnimation::Running)
                return;
            guarded->m_currentFrontSubView->setGeometry(container->rect());
        };
        sheet->m_frontContainerView = container;
        sheet->m_viewStore = store;
        buildPicker(sheet, store);
        buildContent(sheet, store);
        buildProgress(sheet, store);
        return root;
    }

private:
    static void buildPicker(ExportSheet* sheet, QWidget* store)
    {
        auto* picker = new QWidget(store);
        picker->setObjectName(QStringLiteral("selectExportModeContentView"));
        auto* layout = new QVBoxLayout(picker);
        layout->setContentsMargins(Margin, Margin, Margin, Margin);
        layout->setSpacing(Gap);
        auto* headline = new QLabel(localized(QStringLiteral("_ExportSheet_SelectModeHeadline")), picker);
        QFont font = headline->font();
        font.setPointSizeF(font.pointSizeF() * 1.3);
        font.setBold(true);
        headline->setFont(font);
        headline->setAlignment(Qt::AlignHCenter);
        layout->addWidget(headline);

        auto* scroll = new QScrollArea(picker);
        scroll->setObjectName(QStringLiteral("availableExportModesCollectionView"));
        // Makes the scroll area stretch the grid to the viewport, which gives the stretches below
        // free space to divide.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFocusPolicy(Qt::NoFocus);
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("ExportSheetModeGrid"));
        // The modes sit a little above the middle of the free space.
        auto* centering = new QVBoxLayout(grid);
        centering->setContentsMargins(0, 0, 0, 0);
        // With the stretch of 2 below the modes, a third of the free space goes above them: of 300
        // spare pixels, 100 lie above and 200 below.
        centering->addStretch(1);
        auto* gridLayout = new QGridLayout;
        centering->addLayout(gridLayout);
        centering->addStretch(2);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(Gap);
        const QList<int> modes = ECExportController::allAvailableExportControllerModeEnumNumbers();
        QPointer<ExportSheet> guarded(sheet);
        for (int index = 0; index < modes.size(); ++index) {
            auto* item = new ExportSheetSelectExportModeCollectionViewItem(grid);
            item->configureWithMode(modes.at(index));
            item->setMinimumHeight(104);
            // Fills row by row: with three columns, index 4 lands in row 1, column 1, counted from
            // zero.
            gridLayout->addWidget(item, index / PickerColumns, index % PickerColumns);
            QObject::connect(item, &ExportSheetSelectExportModeCollectionViewItem::chosen, grid, [guarded](int mode) {
                if (guarded)
                    guarded->chooseExportMode(mode);
            });
            sheet->m_modeItems.append(item);
        }
        // QScrollArea expects the widget's layout to be in place before this call, and it takes
        // ownership of the grid.
        scroll->setWidget(grid);
        layout->addWidget(scroll, 1);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        sheet->m_selectCancelButton
            = makeButton(QStringLiteral("_Common_Cancel"), QStringLiteral("selectCancelButton"), picker);
        QObject::connect(sheet->m_selectCancelButton, &QPushButton::clicked, sheet, [guarded] {
            if (guarded)
                guarded->close(guarded->m_selectCancelButton);
        });
        buttons->addWidget(sheet->m_selectCancelButton);
        layout->addLayout(buttons);
        // Hidden explicitly, so it stays invisible until presentFrontContentView() calls show() on
        // it.
        picker->hide();
        sheet->m_selectExportModeContentView = picker;
    }

    static void buildContent(ExportSheet* sheet, QWidget* store)
    {
        auto* content = new FrameView(store);
        content->setObjectName(QStringLiteral("exportContentView"));
        QPointer<ExportSheet> guarded(sheet);
        // The children of this view have no layout manager, so each resize has to recompute their
        // geometry.
        content->onResize = [guarded] {
            if (guarded)
                guarded->layoutExportContentView();
        };
        sheet->m_jobListView = new ExportSheetJobListView(sheet, content);
        sheet->m_previewView = new ExportSheetPreviewView(sheet, content);
        sheet->m_jobConfigurationView = new ExportSheetJobConfigurationView(sheet, content);
        auto* hint = new QLabel(localized(QStringLiteral("_ExportSheet_AddJobHint")), content);
        hint->setObjectName(QStringLiteral("addJobInformativeLabel"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->hide();
        sheet->m_addJobInformativeLabel = hint;
        auto* previewProgress = new QProgressBar(content);
        previewProgress->setObjectName(QStringLiteral("progressIndicatorForPreview"));
        // Progress bars take integers; fractions from 0 to 1 are scaled by 1000, which gives steps
        // of a tenth of a percent.
        previewProgress->setRange(0, 1000);
        previewProgress->setTextVisible(false);
        sheet->m_progressIndicatorForPreview = previewProgress;
        auto* previewLabel = new QLabel(content);
        previewLabel->setObjectName(QStringLiteral("progressLabelTextFieldForPreview"));
        sheet->m_progressLabelTextFieldForPreview = previewLabel;

        sheet->m_exportButton
            = makeButton(QStringLiteral("_ExportSheet_ExportButton"), QStringLiteral("exportButton"), content);
        sheet->m_exportButton->setDefault(true);
        sheet->m_exportBackButton
            = makeButton(QStringLiteral("_ExportSheet_BackButton"), QStringLiteral("exportBackButton"), content);
        sheet->m_exportCancelButton
            = makeButton(QStringLiteral("_Common_Cancel"), QStringLiteral("exportCancelButton"), content);
        QObject::connect(sheet->m_exportButton, &QPushButton::clicked, sheet, [guarded] {
            if (guarded)
                guarded->export_(guarded->m_exportButton);
        });
        QObject::connect(sheet->m_exportBackButton, &QPushButton::clicked, sheet, [guarded] {
            if (guarded)
                guarded->backToSelectExportMode(guarded->m_exportBackButton);
        });
        QObject::connect(sheet->m_exportCancelButton, &QPushButton::clicked, sheet, [guarded] {
            if (guarded)
                guarded->close(guarded->m_exportCancelButton);
        });
        content->hide();
        // Assigned last: layoutExportContentView() returns while this pointer is null, so it never
        // works on a half-built view.
        sheet->m_exportContentView = content;
    }

    static void buildProgress(ExportSheet* sheet, QWidget* store)
    {
        auto* progress = new QWidget(store);
        progress->setObjectName(QStringLiteral("exportProgressContentView"));
        auto* layout = new QVBoxLayout(progress);
        layout->setContentsMargins(Margin * 4, Margin, Margin * 4, Margin);
        layout->addStretch(1);
        auto* label = new QLabel(progress);
        label->setObjectName(QStringLiteral("progressLabelTextFieldForExport"));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        auto* bar = new QProgressBar(progress);
        bar->setObjectName(QStringLiteral("progressIndicatorForExport"));
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
        bar->setMaximumWidth(640);
        layout->addWidget(bar, 0, Qt::AlignHCenter);
        bar->setMinimumWidth(480);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        sheet->m_progressCancelButton
            = makeButton(QStringLiteral("_Common_Cancel"), QStringLiteral("progressCancelButton"), progress);
        QPointer<ExportSheet> guarded(sheet);
        QObject::connect(sheet->m_progressCancelButton, &QPushButton::clicked, sheet, [guarded] {
            if (guarded)
                guarded->cancelExport(guarded->m_progressCancelButton);
        });
        buttons->addWidget(sheet->m_progressCancelButton);
        buttons->addStretch(1);
        layout->addSpacing(Gap);
        layout->addLayout(buttons);
        layout->addStretch(1);
        progress->hide();
        sheet->m_exportProgressContentView = progress;
        sheet->m_progressIndicatorForExport = bar;
        sheet->m_progressLabelTextFieldForExport = label;
    }
};

// Registers once per process, however many sheets are made. The builder captures nothing and is
// handed the sheet it builds for, so one registration serves all instances.
void ExportSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ExportSheet>(
        QStringLiteral("ExportSheet"),
        [](ExportSheet* sheet) -> QWidget* { return ExportSheetInterfaceBuilder::build(sheet); });
}

// Registering here makes the builder known before this sheet's interface can be loaded. A fixed
// mode is used as passed in; with the picker, chooseExportMode() overwrites it before the job
// editor opens.
ExportSheet::ExportSheet(ECDocument* document, bool presentExportSelectionAtStart, int orUseFixedExportMode,
                         QObject* parent)
    : BaseSheet(parent)
    , m_document(document)
    , m_presentExportSelectionAtStart(presentExportSelectionAtStart)
    , m_exportMode(orUseFixedExportMode)
{
    registerInterface();
}

bool ExportSheet::showsWebViews() const { return ECWebEngineAvailability::canStart(); }

// Virtual calls in a destructor do not reach derived classes, so the call names its class
// outright. If teardown() already ran, its flag makes this a no-op.
ExportSheet::~ExportSheet() { ExportSheet::teardown(); }

QString ExportSheet::title() const { return localized(QStringLiteral("_ExportSheet_Title")); }

void ExportSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    // A negative value hides the bar and its label until a preview reports progress.
    setProgressForPreview(-1);
    // Back leads to the picker; without one the content view cancels.
    if (m_exportCancelButton && m_exportBackButton) {
        m_exportCancelButton->setVisible(!m_presentExportSelectionAtStart);
        m_exportBackButton->setVisible(m_presentExportSelectionAtStart);
    }
    // The flag keeps a repeated load from adding a second observer, which would update the areas
    // twice for each selection.
    if (!m_observersAddedForExportContentView && m_jobListView) {
        m_observersAddedForExportContentView = true;
        // The job list is the one source of the selection; the configuration area and the preview
        // are both fed from it. The callback captures this, so teardown() has to invalidate the
        // observation.
        m_selectionObservation = KeyValueObservation(
            m_jobListView, QStringLiteral("currentSelectedJob"), [this](const KeyValueObservation::Change&) {
                if (m_jobConfigurationView && m_jobListView)
                    m_jobConfigurationView->setJob(m_jobListView->currentSelectedJob());
                updatePreview();
            });
    }
}

void ExportSheet::sheetWillAppear()
{
    BaseSheet::sheetWillAppear();
    if (m_presentExportSelectionAtStart)
        presentFrontContentView(m_selectExportModeContentView, true);
    else
        enterExportContentViewWithCurrentSettings();
}

void ExportSheet::sheetWillDisappear()
{
    // Every way out (Cancel, Escape, the close box, the end of a run) writes the list back.
    if (m_frontView == FrontView::Progress) {
        // Raised before the controller is torn down, so anything compared against an earlier token
        // already mismatches during that teardown.
        ++m_runToken;
        if (m_exportController)
            m_exportController->teardown();
    }
    // From the picker there is nothing to write: either no jobs were loaded yet, or
    // backToSelectExportMode() has saved them already.
    if (m_frontView == FrontView::Content || m_frontView == FrontView::Progress)
        saveCurrentJobsBackToDocument();
    BaseSheet::sheetWillDisappear();
}

void ExportSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set before the work starts, so a nested call returns at once, as does the later one from the
    // destructor.
    m_tornDown = true;
    ++m_runToken;
    // Ends the observation before the job list is torn down, so a selection change caused by that
    // no longer reaches the other views.
    m_selectionObservation.invalidate();
    m_observersAddedForExportContentView = false;
    // Unlike finishRunningSlide(), this does not move the outgoing view back to the store, since
    // the views are not shown again.
    if (m_slideAnimation) {
        m_slideAnimation->stop();
        delete m_slideAnimation.data();
    }
    if (m_exportController) {
        m_exportController->teardown();
        // Deleting the object also clears the QPointer, so later checks of m_exportController see
        // null.
        delete m_exportController.data();
    }
    if (m_jobListView)
        m_jobListView->teardown();
    if (m_previewView)
        m_previewView->teardown();
    if (m_jobConfigurationView)
        m_jobConfigurationView->teardown();
    m_defaultNameForDocument.clear();
    // From here on saveCurrentJobsBackToDocument() returns early, so the job list must have been
    // saved before.
    m_document = nullptr;
    BaseSheet::teardown();
}

void ExportSheet::cancelOperation()
{
    // During a run, a cancel request is passed to cancelExport() instead of closing the sheet
    // directly.
    if (m_frontView == FrontView::Progress)
        cancelExport(nullptr);
    else
        close();
}

void ExportSheet::chooseExportMode(int mode)
{
    // m_frontView changes as soon as a slide starts, so a second click on a mode while the picker
    // is still sliding out is ignored.
    if (m_frontView != FrontView::Picker)
        return;
    m_exportMode = mode;
    enterExportContentViewWithCurrentSettings();
}

// --- Preview progress

void ExportSheet::setProgressForPreview(double progress)
{
    if (!m_progressIndicatorForPreview || !m_progressLabelTextFieldForPreview)
        return;
    const bool hidden = progress < 0;
    m_progressIndicatorForPreview->setVisible(!hidden);
    m_progressLabelTextFieldForPreview->setVisible(!hidden);
    // Clamps and then truncates: 0.4567 becomes 456, and 1.7 becomes 1000.
    if (!hidden)
        m_progressIndicatorForPreview->setValue(int(qBound(0.0, progress, 1.0) * 1000));
}

void ExportSheet::setProgressLabelForPreview(const QString& label)
{
    if (m_progressLabelTextFieldForPreview)
        m_progressLabelTextFieldForPreview->setText(label);
}

// --- Content view

void ExportSheet::enterExportContentViewWithCurrentSettings()
{
    if (!m_exportContentView)
        return;
    if (m_previewView)
        m_previewView->setJobToPreview(nullptr);
    updatePreview();
    // Visibility has to be settled before the layout below, which leaves no room for hidden
    // buttons.
    m_exportCancelButton->setVisible(!m_presentExportSelectionAtStart);
    m_exportBackButton->setVisible(m_presentExportSelectionAtStart);
    layoutExportContentView();
    // Loads the jobs before the slide begins, so the view comes in already filled.
    createExportControllerWithAppropriateSettings();
    presentFrontContentView(m_exportContentView, true);
    // presentFrontContentView() returns without touching m_frontView if this view is already in
    // front; setting it here covers that case.
    m_frontView = FrontView::Content;
    if (m_exportButton)
        m_exportButton->setDefault(true);
}

void ExportSheet::layoutExportContentView()
{
    QWidget* content = m_exportContentView;
    if (!content || !m_jobListView || !m_previewView || !m_jobConfigurationView)
        return;
    const int width = content->width();
    const int height = content->height();
    // Worked through for 1000 x 620: the buttons start at 620 - 20 - 32 = 568 and the areas are
    // 568 - 12 - 20 = 536 high. The configuration starts at 1000 - 20 - 320 = 660.
    const int buttonTop = height - Margin - ButtonRowHeight;
    // A very low window would make this negative; zero is the floor.
    const int areaHeight = qMax(0, buttonTop - Gap - Margin);
    const QRect list(Margin, Margin, JobListWidth, areaHeight);
    const QRect configuration(width - Margin - ConfigurationWidth, Margin, ConfigurationWidth, areaHeight);
    m_jobListView->setGeometry(list);
    m_jobConfigurationView->setGeometry(configuration);
    QRect preview;
    // In batch mode at width 1000 the preview runs from 332 and is 660 - 24 - 20 - 300 = 316 wide.
    // In other modes it starts at 20 and is 628 wide. Both end at 648, one gap before the
    // configuration. The hidden list still holds the jobs and the selection.
    if (m_exportMode == ECExportController::ECExportControllerModeBatch) {
        m_jobListView->show();
        preview = QRect(list.x() + list.width() + Gap, list.y(), configuration.x() - 2 * Gap - list.x() - list.width(),
                        list.height());
    } else {
        m_jobListView->hide();
        preview = QRect(list.topLeft(), QSize(configuration.x() - list.x() - Gap, list.height()));
    }
    m_previewView->setGeometry(preview);
    m_addJobInformativeLabel->setGeometry(preview.adjusted(Gap, Gap, -Gap, -Gap));

    // Buttons from the right: Export, then Cancel or Back.
    int right = width - Margin;
    for (QPushButton* button : { m_exportButton.data(), m_exportCancelButton.data(), m_exportBackButton.data() }) {
        // isHidden() reports only an explicit hide. isVisible() would also be false while the
        // parent view is hidden, and the buttons would then get no place in the layout done before
        // the slide.
        if (!button || button->isHidden())
            continue;
        const int buttonWidth = qMax(button->minimumWidth(), button->sizeHint().width());
        button->setGeometry(right - buttonWidth, buttonTop, buttonWidth, ButtonRowHeight);
        // Moves the right edge past this button and a gap. With 96-pixel buttons at width 1000,
        // Export starts at 884 and the next one at 776, leaving 764 as the limit for the progress
        // label.
        right -= buttonWidth + Gap;
    }
    m_progressIndicatorForPreview->setGeometry(Margin, buttonTop + (ButtonRowHeight - 12) / 2, 160, 12);
    m_progressLabelTextFieldForPreview->setGeometry(Margin + 160 + Gap, buttonTop,
                                                    qMax(0, right - Margin - 160 - 2 * Gap), ButtonRowHeight);
}

void ExportSheet::createExportControllerWithAppropriateSettings()
{
    // The old controller has to go first, because it was made for the previous mode. If there is
    // no document, the sheet is left without a controller.
    if (m_exportController) {
        m_exportController->teardown();
        delete m_exportController.data();
    }
    if (!m_document || !m_jobListView)
        return;
    m_exportController = new ECExportController(m_document, m_exportMode, this);
    QList<ECBaseExportControllerJob*> jobs;
    if (ECExportControllerJobContainer* container = m_document->exportControllerJobContainer()) {
        for (QObject* object : container->jobsForMode(m_exportMode, true)) {
            // Objects of other types are dropped here, so they are also absent from the list that
            // is later written back.
            if (auto* job = qobject_cast<ECBaseExportControllerJob*>(object))
                jobs.append(job);
        }
    }
    m_jobListView->setCurrentJobs(jobs);
    // The selection may be the same job as before; the areas follow it in any case.
    if (m_jobConfigurationView)
        m_jobConfigurationView->setJob(m_jobListView->currentSelectedJob());
    updatePreview();
}

// Files the jobs under the current m_exportMode, so it has to run before the mode changes. An
// empty list is passed on too, rather than being skipped.
void ExportSheet::saveCurrentJobsBackToDocument()
{
    if (!m_document || !m_jobListView)
        return;
    ECExportControllerJobContainer* container = m_document->exportControllerJobContainer();
    if (!container)
        return;
    QList<QObject*> jobs;
    for (ECBaseExportControllerJob* job : m_jobListView->currentJobs())
        jobs.append(job);
    container->setJobs(jobs, m_exportMode);
}

void ExportSheet::updatePreview()
{
    if (!m_jobListView || !m_previewView || !m_addJobInformativeLabel)
        return;
    ECBaseExportControllerJob* selected = m_jobListView->currentSelectedJob();
    // The hint replaces the preview only when there are no jobs at all. Jobs without a selection
    // keep the preview visible and give it a null job.
    const bool empty = !selected && m_jobListView->currentJobs().isEmpty();
    m_previewView->setVisible(!empty);
    m_addJobInformativeLabel->setVisible(empty);
    // The hint lies within the preview's rectangle, so it has to be on top of its siblings.
    if (empty)
        m_addJobInformativeLabel->raise();
    m_previewView->setJobToPreview(selected);
}

void ExportSheet::backToSelectExportMode(QObject*)
{
    if (m_frontView != FrontView::Content)
        return;
    // Saved while m_exportMode still names the mode being left; the next choice in the picker
    // overwrites it.
    saveCurrentJobsBackToDocument();
    presentFrontContentView(m_selectExportModeContentView, false);
    m_frontView = FrontView::Picker;
}

// --- The slide

void ExportSheet::finishRunningSlide()
{
    if (!m_slideAnimation)
        return;
    QParallelAnimationGroup* group = m_slideAnimation;
    // Cleared before stop(), so that a finished() signal fails the comparison in its handler and
    // cannot enter this function again.
    m_slideAnimation = nullptr;
    group->stop();
    // This can run from the group's own finished() signal, where deleting the group at once would
    // destroy an object that is still emitting.
    group->deleteLater();
    QWidget* old = m_slidingOutView;
    m_slidingOutView = nullptr;
    // Also serves a slide that is cut short: the incoming view jumps to its final place, at the
    // size the container has now.
    if (m_currentFrontSubView && m_frontContainerView)
        m_currentFrontSubView->setGeometry(m_frontContainerView->rect());
    if (old && old != m_currentFrontSubView) {
        old->hide();
        // The fade may have left the view fully transparent; it is reset for the next time it is
        // shown.
        OpacityHelper::setAlphaValue(old, 1.0);
        old->setParent(m_viewStore);
    }
}

void ExportSheet::presentFrontContentView(QWidget* view, bool rightToLeft)
{
    QWidget* container = m_frontContainerView;
    if (!view || !container)
        return;
    // At most one slide runs at a time. If Back is pressed within the 300 ms, the first slide is
    // completed at once, so the view leaving now starts from its resting place.
    finishRunningSlide();
    QWidget* old = m_currentFrontSubView;
    if (view == old) {
        view->setGeometry(container->rect());
        return;
    }
    // The new state applies from the start of the slide, not its end, so actions belonging to the
    // outgoing view are refused at once.
    m_currentFrontSubView = view;
    if (view == m_selectExportModeContentView)
        m_frontView = FrontView::Picker;
    else if (view == m_exportContentView)
        m_frontView = FrontView::Content;
    else if (view == m_exportProgressContentView)
        m_frontView = FrontView::Progress;
    const QRect bounds = container->rect();
    // The first view has nothing to push out, so it appears without an animation.
    if (!old) {
        view->setParent(container);
        view->setGeometry(bounds);
        view->show();
        return;
    }
    const int width = bounds.width();
    OpacityHelper::setAlphaValue(view, 1.0);
    // Changing the parent hides a widget in Qt, so show() is needed afterwards even if the view
    // was visible before.
    view->setParent(container);
    // Starts just outside the container. At width 1000 with rightToLeft, the new view travels from
    // x = 1000 to 0 and the old one from 0 to -1000; otherwise both directions are mirrored.
    view->setGeometry(bounds.translated(rightToLeft ? width : -width, 0));
    view->show();
    view->raise();

    auto* group = new QParallelAnimationGroup(this);
    auto* moveIn = new QPropertyAnimation(view, "geometry", group);
    moveIn->setDuration(SlideDurationMs);
    moveIn->setStartValue(view->geometry());
    moveIn->setEndValue(bounds);
    moveIn->setEasingCurve(QEasingCurve::InOutQuad);
    auto* moveOut = new QPropertyAnimation(old, "geometry", group);
    moveOut->setDuration(SlideDurationMs);
    moveOut->setStartValue(old->geometry());
    moveOut->setEndValue(old->geometry().translated(rightToLeft ? -old->width() : old->width(), 0));
    moveOut->setEasingCurve(QEasingCurve::InOutQuad);
    // Animates a helper object, because a child widget has no opacity property of its own to
    // animate; windowOpacity only affects top-level windows.
    auto* fade = new QPropertyAnimation(OpacityHelper::forWidget(old), "alphaValue", group);
    fade->setDuration(SlideDurationMs);
    fade->setStartValue(OpacityHelper::alphaValue(old));
    fade->setEndValue(0.0);
    group->addAnimation(moveIn);
    group->addAnimation(moveOut);
    group->addAnimation(fade);
    // Both members are set before start(), since the resize handler and finishRunningSlide() rely
    // on them to recognise a running slide.
    m_slideAnimation = group;
    m_slidingOutView = old;
    // The comparison ignores a signal from a group that has since been replaced or already
    // finished off.
    connect(group, &QParallelAnimationGroup::finished, this, [this, group] {
        if (m_slideAnimation == group)
            finishRunningSlide();
    });
    // Started with the default policy, which keeps the group after it stops; finishRunningSlide()
    // or teardown() deletes it.
    group->start();
}
