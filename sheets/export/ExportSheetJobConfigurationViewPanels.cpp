// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobConfigurationViewPanels.h"

#include "controls/ExternalViewWidget.h"
#include "controls/LabelsSelectionListView.h"
#include "controls/SelectObjectsContainerWidget.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECDocument.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"
#include "sheets/export/ExportSheetJobConfigurationPanelLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace Layout = ExportSheetJobConfigurationPanelLayout;

// --- Artboards

ExportSheetJobConfigurationViewObjectContainersView::ExportSheetJobConfigurationViewObjectContainersView(
    ECBaseExportControllerJob* job, ECDocument* document, QWidget* parent)
    : QWidget(parent)
    , m_job(job)
    , m_document(document)
{
    // Shows the titles of the artboards to export and a button that opens a picker for them. The
    // panel does not keep the choice itself: the picker's result goes into the job, and the
    // summary is read back from there.
    setObjectName(QStringLiteral("ExportSheetJobConfigurationViewObjectContainersView"));
    // A provisional size; the height is set again at the end, once the summary has its text.
    resize(100, 100);
    auto* grid = Layout::makeGrid(
        this, localized(QStringLiteral("_ExportSheetJobConfigurationViewObjectContainersView_Title")));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_summaryLabel->setWordWrap(true);
    m_manageButton = new QPushButton(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewObjectContainersView_Choose")), this);
    m_manageButton->setObjectName(QStringLiteral("manageButton"));
    // Return in a field of the sheet must not press it.
    m_manageButton->setAutoDefault(false);
    connect(m_manageButton, &QPushButton::clicked, this, [this] { manageCanvasToExport(m_manageButton); });
    grid->addWidget(m_summaryLabel, 0, 0, 1, 2);
    grid->addWidget(m_manageButton, 0, 2, Qt::AlignRight);
    // The panel can be built without a job; it then has no observation and an empty summary.
    if (job) {
        m_observation = KeyValueObservation(job, QStringLiteral("objectContainerIdentifiersToExport"),
                                            [this](const KeyValueObservation::Change&) { updateSummary(); });
    }
    // First fill. Later ones come through the observation.
    updateSummary();
    resize(width(), sizeHint().height());
}

// The observation's callback holds this panel, so it has to end before the panel does. Running
// teardown() again after the owner has called it is expected.
ExportSheetJobConfigurationViewObjectContainersView::~ExportSheetJobConfigurationViewObjectContainersView()
{
    teardown();
}

// Joins the titles in the order the job returns them, such as "Front, Back". After teardown the
// last text stays.
void ExportSheetJobConfigurationViewObjectContainersView::updateSummary()
{
    if (!m_job || !m_document)
        return;
    QStringList titles;
    for (ECObjectsContainer* container : m_job->objectsContainersToExportInDocument(m_document, true))
        titles.append(container->userReadableTitleOrPlaceholderInDocument(m_document));
    m_summaryLabel->setText(titles.join(QStringLiteral(", ")));
}

// Opens the picker with the document's artboards and the job's present choice. The last argument
// passes on whether the job can take several artboards in one export pass.
void ExportSheetJobConfigurationViewObjectContainersView::manageCanvasToExport(QObject* sender)
{
    if (!m_job || !m_document)
        return;
    auto* widget = BaseFloatingWidget::create<SelectObjectsContainerWidget>(
        m_document->objectsContainers(), m_job->objectsContainersToExportInDocument(m_document, true),
        m_document.data(), m_job->supportsMultipleObjectsContainerInSingleExportPass());
    widget->setCommitTarget(this);
    // The method is named by a string, so the compiler will not notice a rename; change it
    // together with selectObjectsContainerWidgetDidCommit.
    widget->setCommitAction(QStringLiteral("selectObjectsContainerWidgetDidCommit:"));
    // Kept so that teardown can detach and close a picker that is still open.
    m_openWidget = widget;
    auto* view = qobject_cast<QWidget*>(sender);
    // Without a usable sender the picker is placed at the panel's own button.
    if (!view)
        view = m_manageButton;
    widget->showWithRect(view->rect(), view, 3);
}

// Ignores other objects and commits that arrive after the job is gone. The summary is not set
// here: the observation of the same job key takes care of it, as it does for changes made
// elsewhere.
void ExportSheetJobConfigurationViewObjectContainersView::selectObjectsContainerWidgetDidCommit(QObject* object)
{
    auto* widget = qobject_cast<SelectObjectsContainerWidget*>(object);
    if (widget && m_job)
        m_job->setObjectContainerIdentifiersToExport(widget->selectedObjectsContainerIdentifiers());
}

// Order matters: the observation ends first, so no refresh runs halfway through. The picker then
// loses its target before it is closed, so closing cannot commit into a panel that is going away.
void ExportSheetJobConfigurationViewObjectContainersView::teardown()
{
    m_observation.invalidate();
    if (m_openWidget) {
        m_openWidget->setCommitTarget(nullptr);
        m_openWidget->close();
    }
    m_job = nullptr;
    m_document = nullptr;
}

// --- Background

ExportSheetJobConfigurationViewBackgroundView::ExportSheetJobConfigurationViewBackgroundView(
    ECBaseExportControllerJob* job, ECDocument* document, bool supportsTransparentBackground, QWidget* parent)
    : QWidget(parent)
    , m_job(job)
    , m_document(document)
    , m_supportsTransparentBackground(supportsTransparentBackground)
{
    // The job holds the background settings and the controls mirror them. Each handler writes to
    // the job and then calls updateControls(), so a control shows what the job really kept.
    setObjectName(QStringLiteral("ExportSheetJobConfigurationViewBackgroundView"));
    resize(100, 100);
    auto* grid
        = Layout::makeGrid(this, localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_Title")));
    m_showBackgroundObjectsButton = new QCheckBox(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_ShowBackgroundObjects")), this);
    m_showBackgroundObjectsButton->setObjectName(QStringLiteral("showBackgroundObjectsButton"));
    // clicked comes from the user and not from setChecked(), so refreshing the box does not write
    // back to the job.
    connect(m_showBackgroundObjectsButton, &QCheckBox::clicked, this,
            [this] { showBackgroundObjectDidChange(m_showBackgroundObjectsButton); });
    grid->addWidget(m_showBackgroundObjectsButton, 0, 1, 1, 2);

    m_backgroundColorModePopupButton = new QComboBox(this);
    m_backgroundColorModePopupButton->setObjectName(QStringLiteral("backgroundColorModePopupButton"));
    // The number stored with each item is the job's background mode. Lookups go by this number and
    // not by position, so the items can be reordered but their numbers cannot be changed.
    m_backgroundColorModePopupButton->addItem(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_Transparent")), 0);
    m_backgroundColorModePopupButton->addItem(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_ArtboardColor")), 1);
    m_backgroundColorModePopupButton->addItem(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_CustomColor")), 2);
    // Where transparency is not supported the entry stays visible, so the list looks alike for all
    // formats, but it cannot be picked. The cast holds for the combo box's standard model.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_backgroundColorModePopupButton->model())) {
        QStandardItem* transparent = model->item(0);
        transparent->setFlags(m_supportsTransparentBackground
                                  ? (transparent->flags() | Qt::ItemIsEnabled)
                                  : (transparent->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable));
    }
    // activated reports choices by the user; setCurrentIndex() in updateControls() does not emit
    // it.
    connect(m_backgroundColorModePopupButton, &QComboBox::activated, this,
            [this] { backgroundColorModePopupButtonDidChange(m_backgroundColorModePopupButton); });
    // The colour being edited lives in this handle, a child of the panel. The picker works on it,
    // and updateControls() copies the job's colour into it.
    m_colorHandle = new ECColorHandle(nullptr, nullptr, this);
    {
        ECColor color(nullptr);
        m_colorHandle->setColor(&color);
    }
    m_customBackgroundColorPickerControlView = new ColorPickerControlView(QRect(0, 0, 44, 22), m_colorHandle, this);
    m_customBackgroundColorPickerControlView->setObjectName(QStringLiteral("customBackgroundColorPickerControlView"));
    m_customBackgroundColorPickerControlView->setFixedSize(44, 22);
    m_customBackgroundColorPickerControlView->setShowColorsFromCanvasIfPossible(false);
    m_customBackgroundColorPickerControlView->setTarget(this);
    // Another method named by a string: keep it in step with
    // customBackgroundColorPickerControlViewDidChange.
    m_customBackgroundColorPickerControlView->setAction(
        QStringLiteral("customBackgroundColorPickerControlViewDidChange:"));
    grid->addWidget(
        Layout::makeRowLabel(localized(QStringLiteral("_ExportSheetJobConfigurationViewBackgroundView_Color")), this),
        1, 0);
    grid->addWidget(m_backgroundColorModePopupButton, 1, 1);
    grid->addWidget(m_customBackgroundColorPickerControlView, 1, 2);
    updateControls();
    resize(width(), sizeHint().height());
}

// Takes the panel away as the picker's target before the child widgets are destroyed.
ExportSheetJobConfigurationViewBackgroundView::~ExportSheetJobConfigurationViewBackgroundView() { teardown(); }

// Copies the job's state into the controls, never the other way. Without a job the controls keep
// what they show.
void ExportSheetJobConfigurationViewBackgroundView::updateControls()
{
    if (!m_job)
        return;
    // Raised while the colour is being set, so that a change reported by the picker is not taken
    // for a user's edit and stored again.
    m_updating = true;
    m_showBackgroundObjectsButton->setChecked(m_job->showBackgroundObjects());
    const int mode = m_job->backgroundColorMode();
    // findData gives -1 for a mode that is not in the list, and the popup then shows no choice.
    m_backgroundColorModePopupButton->setCurrentIndex(m_backgroundColorModePopupButton->findData(mode));
    if (ECColor* color = m_colorHandle->color())
        color->setFromPlatformColor(m_job->platformCustomBackgroundColor());
    // The colour can be edited in custom mode alone; in the other modes it is still shown.
    m_customBackgroundColorPickerControlView->setEnabled(mode == ECBaseExportControllerJob::BackgroundCustomColor);
    m_updating = false;
}

// The refresh runs even without a job, where it returns at once.
void ExportSheetJobConfigurationViewBackgroundView::showBackgroundObjectDidChange(QObject*)
{
    if (m_job)
        m_job->setShowBackgroundObjects(m_showBackgroundObjectsButton->isChecked());
    updateControls();
}

// Checks the transparent mode again although its entry is disabled, so a direct call cannot set it
// either. After a refusal updateControls() puts the popup back to the job's mode.
void ExportSheetJobConfigurationViewBackgroundView::backgroundColorModePopupButtonDidChange(QObject*)
{
    const int mode = m_backgroundColorModePopupButton->currentData().toInt();
    if (m_job && (mode != ECBaseExportControllerJob::BackgroundTransparent || m_supportsTransparentBackground))
        m_job->setBackgroundColorMode(mode);
    updateControls();
}

// Skips the echo of updateControls(), then stores the handle's colour in the job. The refresh that
// follows raises m_updating again, which keeps the two from calling each other without end.
void ExportSheetJobConfigurationViewBackgroundView::customBackgroundColorPickerControlViewDidChange(QObject*)
{
    if (m_updating || !m_job || !m_colorHandle->color())
        return;
    m_job->setPlatformCustomBackgroundColor(m_colorHandle->color()->platformColor());
    updateControls();
}

// With the target cleared the picker has nobody to notify, and with m_job null the other handlers
// write nothing.
void ExportSheetJobConfigurationViewBackgroundView::teardown()
{
    if (m_customBackgroundColorPickerControlView)
        m_customBackgroundColorPickerControlView->setTarget(nullptr);
    m_job = nullptr;
    m_document = nullptr;
}

// --- Labels

ExportSheetJobConfigurationViewLabelsView::ExportSheetJobConfigurationViewLabelsView(ECBaseExportControllerJob* job,
                                                                                     ECDocument* document,
                                                                                     QWidget* parent)
    : QWidget(parent)
    , m_job(job)
    , m_document(document)
{
    // Shows which labels limit the export and opens a list to choose them. Labels belong to an
    // artboard, so choosing works while exactly one artboard is to be exported.
    setObjectName(QStringLiteral("ExportSheetJobConfigurationViewLabelsView"));
    resize(100, 100);
    auto* grid = Layout::makeGrid(this, localized(QStringLiteral("_ExportSheetJobConfigurationViewLabelsView_Title")));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_summaryLabel->setWordWrap(true);
    m_manageSelectedLabelsButton
        = new QPushButton(localized(QStringLiteral("_ExportSheetJobConfigurationViewLabelsView_Choose")), this);
    m_manageSelectedLabelsButton->setObjectName(QStringLiteral("manageSelectedLabelsButton"));
    // As with the artboard button, Return in a text field must not press it.
    m_manageSelectedLabelsButton->setAutoDefault(false);
    connect(m_manageSelectedLabelsButton, &QPushButton::clicked, this,
            [this] { manageSelectedLabels(m_manageSelectedLabelsButton); });
    grid->addWidget(m_summaryLabel, 0, 0, 1, 2);
    grid->addWidget(m_manageSelectedLabelsButton, 0, 2, Qt::AlignRight);
    // Two sources feed the same refresh: the artboard choice, which decides whether labels can be
    // chosen at all, and the label settings themselves.
    if (job) {
        m_jobObservation = KeyValueObservation(job, QStringLiteral("objectContainerIdentifiersToExport"),
                                               [this](const KeyValueObservation::Change&) { updateButton(); });
        connect(job, &ECBaseExportControllerJob::valueChanged, this, [this](const QString& key) {
            // The job reports other keys through this signal too, such as those changed by
            // sliders; they do not affect this panel.
            if (key == QLatin1String("enabledLabelsIdentifiers") || key == QLatin1String("allLabelsEnabled"))
                updateButton();
        });
    }
    updateButton();
    // Measured after updateButton(), since the summary text influences the height.
    resize(width(), sizeHint().height());
}

ExportSheetJobConfigurationViewLabelsView::~ExportSheetJobConfigurationViewLabelsView() { teardown(); }

// Three cases: with no artboard or several, the button is off and the summary asks for one. With
// one artboard and no stored list, all labels count. With a stored list of three, the text carries
// the number 3.
void ExportSheetJobConfigurationViewLabelsView::updateButton()
{
    if (!m_job || !m_document)
        return;
    const bool single = m_job->objectsContainersToExportInDocument(m_document, true).size() == 1;
    m_manageSelectedLabelsButton->setEnabled(single);
    QString summary;
    if (!single)
        summary = localized(QStringLiteral("_ExportSheetJobConfigurationViewLabelsView_OneArtboardOnly"));
    else if (!m_job->enabledLabelsIdentifiers())
        summary = localized(QStringLiteral("_ExportSheetJobConfigurationViewLabelsView_AllLabels"));
    else
        summary = localized(QStringLiteral("_ExportSheetJobConfigurationViewLabelsView_SomeLabels"))
                      .arg(m_job->enabledLabelsIdentifiers()->size());
    m_summaryLabel->setText(summary);
}

// Opens the label list for the single artboard, and checks the count again because it can be
// called without the button. The list is kept between openings and rebuilt when the artboard has
// changed.
void ExportSheetJobConfigurationViewLabelsView::manageSelectedLabels(QObject* sender)
{
    if (!m_job || !m_document)
        return;
    const QList<ECObjectsContainer*> containers = m_job->objectsContainersToExportInDocument(m_document, true);
    if (containers.size() != 1)
        return;
    ECObjectsContainer* container = containers.first();
    if (!m_labelsSelectionListView || m_labelsSelectionListView->objectsContainer() != container) {
        if (m_labelsSelectionListView) {
            // Disconnected before its teardown, so that changes in the old list cannot be stored
            // as a choice for the new artboard.
            disconnect(m_listConnection);
            m_labelsSelectionListView->teardown();
            delete m_labelsSelectionListView;
        }
        auto* list = new LabelsSelectionListView(QRect(0, 0, 350, 300), container);
        // Unlabelled objects are always exported: a box for them would change nothing.
        list->setShowsRowForObjectsWithoutLabel(false);
        const std::optional<QStringList> enabled = m_job->enabledLabelsIdentifiers();
        // Stored identifiers are turned into this artboard's labels. With no stored list, nullopt
        // is passed on so that "all" stays distinct from a selection.
        if (enabled) {
            const QList<ECLabel*> labels = container->labelsForUniqueIdentifiers(*enabled);
            list->setSelectedLabelsForUseForObjectsContainer(QSet<ECLabel*>(labels.begin(), labels.end()));
        } else {
            list->setSelectedLabelsForUseForObjectsContainer(std::nullopt);
        }
        m_labelsSelectionListView = list;
        // Connected after the first selection is set, so filling the list does not write to the
        // job.
        m_listConnection = connect(list, &LabelsSelectionListView::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("selectedLabels"))
                selectedLabelsDidChange();
        });
    }
    auto* widget = BaseFloatingWidget::create<ExternalViewWidget>(m_labelsSelectionListView.data());
    auto* view = qobject_cast<QWidget*>(sender);
    // As with the artboard picker, the button stands in when the sender is no widget.
    widget->showAttachedToView(view ? view : m_manageSelectedLabelsButton, QSize(0, 0), 1);
}

// Carries the list's selection into the job. It asks for the artboards again, because the choice
// may have changed while the list was open, and stores nothing unless exactly one is left.
void ExportSheetJobConfigurationViewLabelsView::selectedLabelsDidChange()
{
    if (!m_job || !m_document || !m_labelsSelectionListView)
        return;
    const QList<ECObjectsContainer*> containers = m_job->objectsContainersToExportInDocument(m_document, true);
    if (containers.size() != 1)
        return;
    const std::optional<QSet<ECLabel*>> selected = m_labelsSelectionListView->selectedLabelsForUseForObjectsContainer();
    // No set means all labels, and it is stored as no list rather than as a list naming each
    // label.
    if (!selected) {
        m_job->setEnabledLabelsIdentifiers(std::nullopt);
        return;
    }
    // In the artboard's order, so the stored list does not depend on hashing.
    QList<ECLabel*> ordered;
    // With the labels A, B, C and the set {C, A} this gives A, C. Selected labels that the
    // artboard no longer offers drop out.
    for (ECLabel* label : containers.first()->availableLabels()) {
        if (selected->contains(label))
            ordered.append(label);
    }
    m_job->setEnabledLabelsIdentifiers(ECObjectsContainer::uniqueIdentifiersForLabels(ordered));
}

// Cuts the incoming signals first, then releases the list. The connection to the list goes before
// its teardown, so changes made while it shuts down do not reach the job.
void ExportSheetJobConfigurationViewLabelsView::teardown()
{
    m_jobObservation.invalidate();
    // Removes the valueChanged connection made in the constructor. The test is needed because the
    // job may already be destroyed, and disconnect expects a sender.
    if (m_job)
        disconnect(m_job, nullptr, this, nullptr);
    disconnect(m_listConnection);
    // A list that still has a parent is inside an open widget, so it is deleted later from the
    // event loop rather than in the middle of a call that may be using it.
    if (m_labelsSelectionListView) {
        m_labelsSelectionListView->teardown();
        // Not shown any more: the widget hands it back when it closes.
        if (!m_labelsSelectionListView->parent())
            delete m_labelsSelectionListView;
        else
            m_labelsSelectionListView->deleteLater();
    }
    m_job = nullptr;
    m_document = nullptr;
}
