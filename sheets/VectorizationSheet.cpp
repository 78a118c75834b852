// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/VectorizationSheet.h"

#include "controls/DocumentCommands.h"
#include "controls/StartupWindowPresence.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/objects/ECImageObject.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/SpinnerView.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Runs a sheet that vectorizes an image with a live preview. registerInterface installs a builder
// that creates the widgets, hands them to the owning sheet and connects their signals;
// interfaceDidLoad then adds the preview canvas and loads the stored settings. From there a
// control change goes through propertiesControlChanged to the controller and UserDefaults, while
// state changes of the controller come back through the delegate to updateForChangedState, which
// switches panels and enables controls. The add and create methods pass the result to a document
// and close the sheet, and teardown cuts the links to controller and canvas.
QSlider* slider(int minimum, int maximum, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(minimum, maximum);
    return s;
}

QLabel* heading(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(localized(key), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Explanatory text under a control: wrapped to the column width and set at nine tenths of the
// normal font size, so 10 points become 9.
QLabel* note(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(localized(key), parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    // Disabled only for its look: the label is drawn in the palette's disabled colours, and it has
    // no input to lose.
    label->setEnabled(false);
    return label;
}

} // namespace

// Both constructors call this, and the static flag makes every call after the first return at
// once. The builder runs later, once per sheet, and gets the sheet as owner so that it can fill in
// its widget pointers.
void VectorizationSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<VectorizationSheet>(
        QStringLiteral("VectorizationSheet"), [](VectorizationSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("VectorizationSheetContentView"));
            root->resize(1000, 560);
            auto* layout = new QVBoxLayout(root);
            layout->setContentsMargins(12, 8, 12, 12);
            layout->setSpacing(8);

            auto* middle = new QHBoxLayout;
            // The preview and the progress panel share one place.
            auto* area = new QWidget(root);
            auto* stack = new QGridLayout(area);
            stack->setContentsMargins(0, 0, 0, 0);

            auto* main = new QWidget(area);
            auto* mainLayout = new QVBoxLayout(main);
            mainLayout->setContentsMargins(0, 0, 0, 0);
            auto* container = new QWidget(main);
            container->setObjectName(QStringLiteral("documentCanvasViewContainerView"));
            // The container needs a layout now, because interfaceDidLoad() adds the preview canvas
            // through container->layout().
            new QGridLayout(container);
            container->layout()->setContentsMargins(0, 0, 0, 0);
            mainLayout->addWidget(container, 1);
            auto* zoomRow = new QHBoxLayout;
            zoomRow->addWidget(new QLabel(localized(QStringLiteral("_VectorizationSheet_Zoom")), main));
            // Positions are percentages of the zoom factor, so 1600 stands for 16x.
            // previewZoomSliderChanged() divides by 100 and the canvas callback multiplies by 100;
            // all three places must keep the same scale.
            auto* zoom = slider(int(ECDocumentCanvasView::minimumZoomFactor() * 100), 1600, main);
            zoom->setMaximumWidth(240);
            zoomRow->addWidget(zoom);
            auto* spinner = new SpinnerView(main);
            zoomRow->addWidget(spinner);
            zoomRow->addStretch();
            mainLayout->addLayout(zoomRow);

            auto* progress = new QWidget(area);
            auto* progressLayout = new QVBoxLayout(progress);
            progressLayout->addStretch();
            auto* progressSpinner = new SpinnerView(progress);
            progressLayout->addWidget(progressSpinner, 0, Qt::AlignHCenter);
            auto* progressLabel = new QLabel(localized(QStringLiteral("_VectorizationSheet_Preparing")), progress);
            progressLayout->addWidget(progressLabel, 0, Qt::AlignHCenter);
            auto* bar = new QProgressBar(progress);
            // Matches vectorizationControllerDidUpdateProgress(), which scales the total progress
            // by 100.
            bar->setRange(0, 100);
            bar->setTextVisible(false);
            bar->setFixedWidth(320);
            progressLayout->addWidget(bar, 0, Qt::AlignHCenter);
            progressLayout->addStretch();
            // Both panels go into cell (0, 0) and would overlap if shown together.
            // updateForChangedState() keeps one of them hidden.
            stack->addWidget(main, 0, 0);
            stack->addWidget(progress, 0, 0);
            middle->addWidget(area, 1);

            // Settings column.
            auto* scroll = new QScrollArea(root);
            // The column follows the width of the viewport, which lets the notes wrap inside the
            // fixed 290 pixels; no horizontal scroll bar is offered.
            scroll->setWidgetResizable(true);
            scroll->setFixedWidth(290);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* column = new VectorizationSheetPropertiesScrollViewContentView(scroll);
            auto* c = new QVBoxLayout(column);
            c->setSpacing(6);
            c->addWidget(heading(QStringLiteral("_VectorizationSheet_Details"), column));
            // The range is 0 to 120, from 1.2 / 0.01. Rounding matters because the quotient of two
            // binary fractions can fall just below the whole number, and plain truncation would
            // then lose the last step.
            auto* details = slider(0, int(std::lround(MaximumDetailsFactor / DetailsSliderStep)), column);
            c->addWidget(details);
            c->addWidget(note(QStringLiteral("_VectorizationSheet_DetailsNote"), column));
            auto* gradients = new QCheckBox(localized(QStringLiteral("_VectorizationSheet_UseGradients")), column);
            c->addWidget(gradients);
            c->addSpacing(8);
            c->addWidget(heading(QStringLiteral("_VectorizationSheet_Smoothing"), column));
            auto* smoothing = slider(
                0, int(std::lround(ECVectorizationController::MaximumCurveSmoothingFactor / SmoothingSliderStep)),
                column);
            c->addWidget(smoothing);
            c->addWidget(note(QStringLiteral("_VectorizationSheet_SmoothingNote"), column));
            c->addSpacing(8);
            auto* contours = new QCheckBox(localized(QStringLiteral("_VectorizationSheet_AddContours")), column);
            c->addWidget(contours);
            c->addWidget(new QLabel(localized(QStringLiteral("_VectorizationSheet_ContoursWidth")), column));
            // Unlike the other settings sliders, this one starts at the controller's minimum width
            // divided by the step rather than at 0.
            auto* width = slider(
                int(std::lround(ECVectorizationController::MinimumContoursLineWidth / WidthSliderStep)),
                int(std::lround(ECVectorizationController::MaximumContoursLineWidth / WidthSliderStep)), column);
            c->addWidget(width);
            c->addSpacing(8);
            auto* group = new QCheckBox(localized(QStringLiteral("_VectorizationSheet_GroupMatching")), column);
            c->addWidget(group);
            auto* waifu = new QCheckBox(localized(QStringLiteral("_VectorizationSheet_UseEnhancement")), column);
            c->addWidget(waifu);
            c->addWidget(note(QStringLiteral("_VectorizationSheet_UseEnhancementNote"), column));
            c->addStretch();
            scroll->setWidget(column);
            middle->addWidget(scroll);
            layout->addLayout(middle, 1);

            auto* bottom = new QHBoxLayout;
            auto* pathsLabel = new QLabel(localized(QStringLiteral("_VectorizationSheet_PathsUsed")), root);
            auto* pathsCount = new QLabel(root);
            pathsCount->setObjectName(QStringLiteral("pathsUsedCountLabel"));
            bottom->addWidget(pathsLabel);
            bottom->addWidget(pathsCount);
            bottom->addStretch();
            auto* buttons = new QHBoxLayout;
            auto* cancel = new QPushButton(localized(QStringLiteral("_VectorizationSheet_Cancel")), root);
            auto* addNew = new QPushButton(localized(QStringLiteral("_VectorizationSheet_AddToNewArtboard")), root);
            auto* addCurrent
                = new QPushButton(localized(QStringLiteral("_VectorizationSheet_AddToCurrentArtboard")), root);
            auto* create = new QPushButton(localized(QStringLiteral("_VectorizationSheet_CreateDocument")), root);
            // This order is the order on screen. interfaceDidLoad() later hides either the two add
            // buttons or the create button.
            for (QPushButton* b : { cancel, addNew, addCurrent, create })
                buttons->addWidget(b);
            bottom->addLayout(buttons);
            layout->addLayout(bottom);

            // The owner's pointers are filled before the signals are connected, since the handlers
            // read these controls through the owner. A new control needs an entry here as well as
            // a member in the header.
            owner->m_mainContentView = main;
            owner->m_canvasContainer = container;
            owner->m_zoomSlider = zoom;
            owner->m_mainSpinner = spinner;
            owner->m_propertiesScrollView = scroll;
            owner->m_detailsSlider = details;
            owner->m_gradientsCheckbox = gradients;
            owner->m_smoothingSlider = smoothing;
            owner->m_contoursCheckbox = contours;
            owner->m_widthSlider = width;
            owner->m_groupCheckbox = group;
            owner->m_waifuCheckbox = waifu;
            owner->m_pathsUsedLabel = pathsLabel;
            owner->m_pathsUsedCountLabel = pathsCount;
            owner->m_progressContentView = progress;
            owner->m_progressBar = bar;
            owner->m_progressSpinner = progressSpinner;
            owner->m_addToCurrentButton = addCurrent;
            owner->m_addToNewButton = addNew;
            owner->m_createDocumentButton = create;
            owner->m_cancelButton = cancel;
            owner->m_buttonsLayout = buttons;

            // Connected last because setRange() above can move a slider's value, and that must not
            // count as a change by the user. Passing the owner as context ends the connections
            // when the sheet is destroyed.
            for (QSlider* s : { details, smoothing, width })
                QObject::connect(s, &QSlider::valueChanged, owner, [owner](int) { owner->propertiesControlChanged(); });
            for (QCheckBox* b : { gradients, contours, group, waifu })
                QObject::connect(b, &QCheckBox::toggled, owner, [owner](bool) { owner->propertiesControlChanged(); });
            QObject::connect(zoom, &QSlider::valueChanged, owner, [owner](int) { owner->previewZoomSliderChanged(); });
            QObject::connect(addCurrent, &QPushButton::clicked, owner,
                             [owner] { owner->addToCurrentObjectsContainer(); });
            QObject::connect(addNew, &QPushButton::clicked, owner, [owner] { owner->addAsNewObjectsContainer(); });
            QObject::connect(create, &QPushButton::clicked, owner, [owner] { owner->createDocument(); });
            QObject::connect(cancel, &QPushButton::clicked, owner, [owner] { owner->cancel(); });
            return root;
        });
}

// The image object serves only to build a controller when none is passed in; a given controller is
// used as it is. Without a canvas view the new controller gets a null document, and without an
// image object an empty group name.
VectorizationSheet::VectorizationSheet(ECDocumentCanvasView* documentCanvasView, ECImageObject* imageObject,
                                       ECVectorizationController* controller)
    : m_documentCanvasView(documentCanvasView)
    , m_controller(controller)
{
    registerInterface();
    if (!m_controller)
        m_controller = new ECVectorizationController(documentCanvasView ? documentCanvasView->document() : nullptr,
                                                     imageObject, imageObject ? imageObject->userName() : QString());
    adoptController();
}

// Works like the other constructor, but the image and the group name come directly from the caller
// and are ignored if a controller is supplied.
VectorizationSheet::VectorizationSheet(ECDocumentCanvasView* documentCanvasView, const ECImageDescriptor& image,
                                       const QString& proposedGroupName, ECVectorizationController* controller)
    : m_documentCanvasView(documentCanvasView)
    , m_controller(controller)
{
    registerInterface();
    if (!m_controller)
        m_controller = new ECVectorizationController(documentCanvasView ? documentCanvasView->document() : nullptr,
                                                     image, proposedGroupName);
    adoptController();
}

// Parenting makes the sheet the owner of the controller, including one supplied by the caller,
// which must not delete it afterwards. As delegate, the sheet then receives its state and progress
// calls.
void VectorizationSheet::adoptController()
{
    m_controller->setParent(this);
    m_controller->setDelegate(this);
}

// The controller is a child object and is deleted only later, by the QObject base destructor, so
// teardown() can still use it here. After an earlier teardown() this call does nothing.
VectorizationSheet::~VectorizationSheet() { VectorizationSheet::teardown(); }

QString VectorizationSheet::title() const { return localized(QStringLiteral("_VectorizationSheet_Title")); }

// Linear and falling: more detail means less simplification. Details 0 gives 1.86, 1 gives 0.31,
// and the slider's maximum of 1.2 gives 0.
double VectorizationSheet::simplificationFactorForDetailsFactor(double details) { return 1.86 - 1.55 * details; }

// Exact inverse of the function above, because 1.86 / 1.55 = 1.2; change the constants of both
// together. A simplification of 0.31 gives 1.2 - 0.2 = 1 again.
double VectorizationSheet::detailsFactorForSimplificationFactor(double simplification)
{
    return 1.2 - simplification / 1.55;
}

// Picks the size by parent window: a share of the screen without one, a special rule over the
// startup window, and the base class's fill size over any other window.
QSize VectorizationSheet::initialSize() const
{
    QWidget* parent = windowForSheet() ? windowForSheet()->window() : nullptr;
    if (!parent) {
        // No parent: three quarters of the primary screen.
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry().size() * 0.75 : minSheetSize();
    }
    QWidget* startup = StartupWindowPresence::shared().startupWindow();
    if (startup && startup->window() == parent) {
        const QScreen* screen = parent->screen();
        const QSize screenSize = screen ? screen->availableGeometry().size() : QSize();
        // Takes the larger of the window less a margin and three quarters of the screen,
        // separately for each side. Over an 800 x 500 window on a 1920 x 1080 area that is
        // max(776, 1440) by max(462, 810), so 1440 x 810. Without a screen the default QSize is -1
        // by -1, which truncates to 0 and leaves the window's size to decide.
        return QSize(std::max(parent->width() - 24, int(0.75 * screenSize.width())),
                     std::max(parent->height() - 38, int(0.75 * screenSize.height())));
    }
    return initialSizeToFillWindowForSheet();
}

// Order matters here: the canvas is created, stored settings go to the controller, the controls
// copy the controller, and only then are the controls read back.
void VectorizationSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    if (m_canvasContainer) {
        auto* canvas = new ECDocumentCanvasView(m_canvasContainer);
        canvas->setObjectName(QStringLiteral("previewDocumentCanvasView"));
        canvas->setIsUserEditable(false);
        // As delegate the sheet hears of zoom changes made on the canvas itself and moves the
        // slider along. teardown() removes it again.
        canvas->addDelegate(this);
        m_canvasContainer->layout()->addWidget(canvas);
        m_previewCanvas = canvas;
    }

    // Stored settings reach the controller before it starts.
    UserDefaults* defaults = UserDefaults::standard();
    // A missing key is skipped, so the controller keeps its own default instead of receiving 0 or
    // false.
    if (defaults->contains(SimplificationKey))
        m_controller->setSegmentationSimplificationFactor(defaults->doubleValue(SimplificationKey));
    if (defaults->contains(UseGradientsKey))
        m_controller->setUseGradientsForVectorization(defaults->boolValue(UseGradientsKey));
    if (defaults->contains(CurveSmoothingKey))
        m_controller->setCurveSmoothingFactorForVectorization(defaults->doubleValue(CurveSmoothingKey));
    if (defaults->contains(ShouldAddContoursKey))
        m_controller->setShouldAddContoursToRuns(defaults->boolValue(ShouldAddContoursKey));
    if (defaults->contains(ContoursBaseWidthKey))
        m_controller->setRunContoursBaseLineWidth(defaults->doubleValue(ContoursBaseWidthKey));
    if (defaults->contains(GroupMatchingKey))
        m_controller->setGroupMatchingPathObjects(defaults->boolValue(GroupMatchingKey));
    if (defaults->contains(UseWaifuKey))
        m_controller->setSegmentationUseWaifuImageEnhancement(defaults->boolValue(UseWaifuKey));

    setControlsFromController();
    // Reads the controls back so that the controller and the defaults hold values the sliders can
    // show. A stored simplification of 0.70 is details 0.748, which becomes position 75, and the
    // controller is then given 1.86 - 1.55 * 0.75 = 0.6975.
    propertiesControlChanged();

    // With a canvas view the result goes into its document and adding to the current artboard is
    // the default button; otherwise a new document is the only choice.
    const bool withCanvas = m_documentCanvasView != nullptr;
    m_addToCurrentButton->setVisible(withCanvas);
    m_addToNewButton->setVisible(withCanvas);
    m_createDocumentButton->setVisible(!withCanvas);
    m_addToCurrentButton->setDefault(withCanvas);
    m_createDocumentButton->setDefault(!withCanvas);
    // Cancel sits 2 points left of Create Document.
    if (!withCanvas && m_buttonsLayout)
        m_buttonsLayout->setSpacing(2);
}

// Copies the controller's values to the controls, rounding each to the nearest slider step. Values
// outside a slider's range end up at its nearest end.
void VectorizationSheet::setControlsFromController()
{
    // Each setter below can fire propertiesControlChanged(), which writes all controls to the
    // controller. Without the flag, the first one would overwrite settings whose controls still
    // show their old values.
    m_settingControls = true;
    m_detailsSlider->setValue(int(std::lround(
        detailsFactorForSimplificationFactor(m_controller->segmentationSimplificationFactor()) / DetailsSliderStep)));
    m_gradientsCheckbox->setChecked(m_controller->useGradientsForVectorization());
    m_smoothingSlider->setValue(
        int(std::lround(m_controller->curveSmoothingFactorForVectorization() / SmoothingSliderStep)));
    m_contoursCheckbox->setChecked(m_controller->shouldAddContoursToRuns());
    m_widthSlider->setValue(int(std::lround(m_controller->runContoursBaseLineWidth() / WidthSliderStep)));
    m_groupCheckbox->setChecked(m_controller->groupMatchingPathObjects());
    m_waifuCheckbox->setChecked(m_controller->segmentationUseWaifuImageEnhancement());
    m_widthSlider->setEnabled(m_contoursCheckbox->isChecked());
    m_settingControls = false;
}

// Runs for a change to any one setting and transfers the whole set, so no record is needed of
// which control moved.
void VectorizationSheet::propertiesControlChanged()
{
    // Ignores changes made by setControlsFromController(), calls after teardown(), and calls made
    // while there are no widgets. The other controls are created and destroyed with the details
    // slider, so testing that one is enough.
    if (m_settingControls || m_tornDown || !m_detailsSlider)
        return;
    // Position 75 is details 0.75 and reaches the controller as a simplification of 0.6975.
    m_controller->setSegmentationSimplificationFactor(
        simplificationFactorForDetailsFactor(m_detailsSlider->value() * DetailsSliderStep));
    m_controller->setUseGradientsForVectorization(m_gradientsCheckbox->isChecked());
    m_controller->setCurveSmoothingFactorForVectorization(m_smoothingSlider->value() * SmoothingSliderStep);
    m_controller->setShouldAddContoursToRuns(m_contoursCheckbox->isChecked());
    m_controller->setRunContoursBaseLineWidth(m_widthSlider->value() * WidthSliderStep);
    m_controller->setGroupMatchingPathObjects(m_groupCheckbox->isChecked());
    m_controller->setSegmentationUseWaifuImageEnhancement(m_waifuCheckbox->isChecked());
    // What is stored is what the controller accepted.
    UserDefaults* defaults = UserDefaults::standard();
    defaults->setValue(SimplificationKey, m_controller->segmentationSimplificationFactor());
    defaults->setValue(UseGradientsKey, m_controller->useGradientsForVectorization());
    defaults->setValue(CurveSmoothingKey, m_controller->curveSmoothingFactorForVectorization());
    defaults->setValue(ShouldAddContoursKey, m_controller->shouldAddContoursToRuns());
    defaults->setValue(ContoursBaseWidthKey, m_controller->runContoursBaseLineWidth());
    defaults->setValue(GroupMatchingKey, m_controller->groupMatchingPathObjects());
    defaults->setValue(UseWaifuKey, m_controller->segmentationUseWaifuImageEnhancement());
    // Repeated here because toggling the contours box has to update the slider at once, without
    // waiting for a state change.
    m_widthSlider->setEnabled(m_contoursCheckbox->isChecked() && m_controller->state() > 2);
}

// Scrolls the settings to the top and brings panels and buttons in line with the current state
// before the first state callback arrives.
void VectorizationSheet::sheetWillAppear()
{
    if (m_propertiesScrollView)
        m_propertiesScrollView->ensureVisible(0, 0, 1, 1);
    updateForChangedState();
}

// Work starts only once the sheet is on screen, so its progress can be seen.
void VectorizationSheet::sheetDidAppear() { m_controller->start(); }

void VectorizationSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so that control signals arriving during the steps below are ignored by
    // propertiesControlChanged().
    m_tornDown = true;
    m_documentCanvasView = nullptr;
    if (m_controller) {
        // The delegate is cleared before stop(), so a state change caused by stopping cannot call
        // back into a sheet that is being taken down.
        m_controller->setDelegate(nullptr);
        m_controller->stop();
    }
    if (m_previewCanvas) {
        m_previewCanvas->removeDelegate(this);
        m_previewCanvas->teardown();
    }
}

// Derives the whole display from the controller's state, so it can be called at any time and
// repeatedly. Below 2 the progress panel is shown, at 2 the main panel with its small spinner, and
// above 2 the settings and result buttons can be used.
void VectorizationSheet::updateForChangedState()
{
    if (!m_detailsSlider)
        return;
    const int s = m_controller->state();
    for (QWidget* control : std::initializer_list<QWidget*> {
             m_addToCurrentButton, m_addToNewButton, m_createDocumentButton, m_detailsSlider, m_smoothingSlider,
             m_gradientsCheckbox, m_contoursCheckbox, m_groupCheckbox, m_waifuCheckbox })
        control->setEnabled(s > 2);
    m_widthSlider->setEnabled(s > 2 && m_contoursCheckbox->isChecked());
    // Enabled one state earlier than the settings: at 2 the main panel is already visible, and
    // zooming does not alter the result.
    m_zoomSlider->setEnabled(s > 1);
    if (s < 2) {
        m_mainContentView->hide();
        m_progressContentView->show();
        m_mainSpinner->stopAnimation();
        m_mainSpinner->hide();
        m_progressSpinner->startAnimation();
    } else {
        m_mainContentView->show();
        m_progressContentView->hide();
        m_progressSpinner->stopAnimation();
        m_mainSpinner->setVisible(s == 2);
        if (s == 2)
            m_mainSpinner->startAnimation();
        else
            m_mainSpinner->stopAnimation();
    }
    // The document is set only when it differs from the one on display. Fitting the zoom is
    // limited to the first document, so a result after a changed setting does not trigger another
    // fit.
    if (s == 3 && m_previewCanvas && m_previewCanvas->document() != m_controller->previewDocument()) {
        const bool hadDocument = m_previewCanvas->document() != nullptr;
        m_previewCanvas->setDocument(m_controller->previewDocument());
        if (!hadDocument)
            m_previewCanvas->canvasZoomSizeToFit();
    }
    // A count of 0 hides the caption together with the number. Otherwise the number follows the
    // default locale, for example 12,345 in US English.
    const int paths = m_controller->pathsUsedCount();
    m_pathsUsedLabel->setVisible(paths > 0);
    m_pathsUsedCountLabel->setVisible(paths > 0);
    if (paths > 0)
        m_pathsUsedCountLabel->setText(QLocale().toString(paths));
    if (s == ECVectorizationController::StateFailed && m_progressContentView) {
        // The progress panel would spin forever: show the reason instead.
        m_mainContentView->show();
        m_progressContentView->hide();
    }
}

void VectorizationSheet::vectorizationControllerDidChangeState(ECVectorizationController*) { updateForChangedState(); }

void VectorizationSheet::vectorizationControllerDidUpdateProgress(ECVectorizationController* controller)
{
    // The progress is a fraction: 0.456 becomes 45.6 and is shown as 46.
    if (m_progressBar)
        m_progressBar->setValue(int(std::lround(controller->totalProgress() * 100)));
}

void VectorizationSheet::zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas)
{
    if (!m_zoomSlider)
        return;
    // Without the blocker the rounded position would go back to the canvas as a new zoom: 1.234
    // would become 123 and the canvas would be pulled to 1.23.
    const QSignalBlocker block(m_zoomSlider);
    m_zoomSlider->setValue(int(std::lround(canvas->zoomFactor() * 100)));
}

void VectorizationSheet::previewZoomSliderChanged()
{
    if (m_previewCanvas && m_zoomSlider)
        m_previewCanvas->setZoomFactor(m_zoomSlider->value() / 100.0);
}

// The canvas pointer clears itself if the view is destroyed and teardown() resets it too; in both
// cases, or before the ready state, nothing is added. The sheet closes either way.
void VectorizationSheet::addToCurrentObjectsContainer(QObject*)
{
    if (m_documentCanvasView && m_controller->state() >= ECVectorizationController::StateReady)
        m_controller->addToActiveObjectsContainerInDocumentForDocumentCanvasView(m_documentCanvasView);
    close();
}

void VectorizationSheet::addAsNewObjectsContainer(QObject*)
{
    if (m_documentCanvasView && m_controller->state() >= ECVectorizationController::StateReady)
        m_controller->addToNewObjectsContainerInDocumentInDocumentForDocumentCanvasView(m_documentCanvasView);
    close();
}

void VectorizationSheet::createDocument(QObject*)
{
    // A null document means there is nothing to open, and the sheet just closes.
    if (ECDocument* core = m_controller->documentToUseAsNewDocumentForVectorization()) {
        DocumentCommands::shared().openNewDocumentWithECDocument(core);
    }
    close();
}

void VectorizationSheet::cancel(QObject*)
{
    // The running update is cancelled before close(), while the controller is still connected to
    // the sheet.
    m_controller->cancelCurrentUpdate();
    close();
}
