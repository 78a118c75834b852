// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/ColorSuggestionsSheet.h"

#include "controls/DocumentCommands.h"
#include "controls/ExternalViewWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "design/ColorSuggestionsSheetColorPaletteView.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The threshold slider works in hundredths.
constexpr int ThresholdSteps = 100;

// Each entry carries its place in the list as its data. That number is what the option handlers
// save in the user defaults and pass to the generator, so reordering the keys or inserting one in
// the middle changes what an already saved setting means.
void fillModes(QComboBox* popUp, const QStringList& keys)
{
    for (int tag = 0; tag < keys.size(); ++tag)
        popUp->addItem(localized(keys[tag]), tag);
}

} // namespace

// Darkens what lies behind the page with black at 102 of 255, which is 40 percent. Both pages are
// of this type.
void ColorSuggestionsSheetSubContainerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 102));
}

// Records the function that builds the sheet's widgets. Each constructor calls this, and the
// static flag lets only the first call register. The builder gets the sheet as its owner, stores
// the widgets in the owner's members and connects the controls to the owner's methods.
void ColorSuggestionsSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ColorSuggestionsSheet>(
        QStringLiteral("ColorSuggestionsSheet"), [](ColorSuggestionsSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("ColorSuggestionsSheetContentView"));
            root->resize(1100, 640);
            auto* layout = new QVBoxLayout(root);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);

            // The container gets no layout on purpose: presentContainerView slides the pages by
            // setting their geometry, which a layout would keep overriding. The price is that
            // eventFilter has to pass on size changes.
            auto* container = new QWidget(root);
            container->setObjectName(QStringLiteral("containerView"));
            layout->addWidget(container, 1);

            // Page 1: the grid over the palette of the whole set.
            auto* suggestionsPage = new ColorSuggestionsSheetSubContainerView(container);
            suggestionsPage->setObjectName(QStringLiteral("suggestionsContainerView"));
            auto* suggestionsLayout = new QVBoxLayout(suggestionsPage);
            suggestionsLayout->setContentsMargins(0, 0, 0, 0);
            suggestionsLayout->setSpacing(0);
            auto* scroll = new QScrollArea(suggestionsPage);
            scroll->setFrameShape(QFrame::NoFrame);
            // The scroll area leaves the grid's size alone, so the grid has to size itself.
            scroll->setWidgetResizable(false);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The scroll area and its viewport must not paint a background, or the page's
            // translucent black would be covered.
            scroll->setStyleSheet(
                QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport { background: transparent; }"));
            scroll->viewport()->setAutoFillBackground(false);
            auto* grid = new ColorSuggestionsSheetSuggestionsCollectionView;
            scroll->setWidget(grid);
            suggestionsLayout->addWidget(scroll, 1);
            auto* palette = new ColorSuggestionsSheetColorPaletteView(suggestionsPage);
            palette->setObjectName(QStringLiteral("suggestionsColorPaletteView"));
            palette->setFixedHeight(90);
            suggestionsLayout->addWidget(palette);
            // Both pages start hidden; presentContainerView shows the one that is wanted.
            suggestionsPage->hide();

            // Page 2: the refine canvas over the palette of the chosen suggestion.
            auto* refinePage = new ColorSuggestionsSheetSubContainerView(container);
            refinePage->setObjectName(QStringLiteral("refineContainerView"));
            auto* refineLayout = new QVBoxLayout(refinePage);
            refineLayout->setContentsMargins(0, 0, 0, 0);
            refineLayout->setSpacing(0);
            auto* canvasArea = new QWidget(refinePage);
            canvasArea->setObjectName(QStringLiteral("refineCanvasViewContainerView"));
            // This layout stays empty here. interfaceDidLoad adds the canvas through layout(), so
            // the area must have one by then.
            auto* canvasLayout = new QVBoxLayout(canvasArea);
            canvasLayout->setContentsMargins(12, 12, 12, 12);
            refineLayout->addWidget(canvasArea, 1);
            auto* refinePalette = new ColorSuggestionsSheetColorPaletteView(refinePage);
            refinePalette->setObjectName(QStringLiteral("refinePaletteView"));
            refinePalette->setFixedHeight(90);
            refineLayout->addWidget(refinePalette);
            refinePage->hide();

            // The options, shown in a popover under the options button.
            auto* options = new QWidget(root);
            options->setObjectName(QStringLiteral("optionsView"));
            auto* form = new QFormLayout(options);
            form->setContentsMargins(16, 14, 16, 14);
            auto* count = new QSlider(Qt::Horizontal, options);
            count->setRange(1, 30);
            count->setMinimumWidth(220);
            form->addRow(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsCount")), count);
            auto* threshold = new QSlider(Qt::Horizontal, options);
            threshold->setRange(0, ThresholdSteps);
            form->addRow(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsSimilarity")), threshold);
            auto* hueMode = new QComboBox(options);
            // The position of a key is the mode number that the generator receives, from 0 for the
            // first entry to 5 for the last.
            fillModes(hueMode,
                      { QStringLiteral("_ColorSuggestionsSheet_HueModeFree"),
                        QStringLiteral("_ColorSuggestionsSheet_HueModeShift"),
                        QStringLiteral("_ColorSuggestionsSheet_HueModeAnalogous"),
                        QStringLiteral("_ColorSuggestionsSheet_HueModeComplementary"),
                        QStringLiteral("_ColorSuggestionsSheet_HueModeTriadic"),
                        QStringLiteral("_ColorSuggestionsSheet_HueModeMonochrome") });
            form->addRow(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsHueMode")), hueMode);
            auto* autoFill = new QComboBox(options);
            fillModes(autoFill,
                      { QStringLiteral("_ColorSuggestionsSheet_AutoFillRecolorAll"),
                        QStringLiteral("_ColorSuggestionsSheet_AutoFillKeepNeutrals"),
                        QStringLiteral("_ColorSuggestionsSheet_AutoFillTintNeutrals") });
            form->addRow(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsAutoFill")), autoFill);
            auto* hue = new QCheckBox(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsRandomizeHue")), options);
            auto* saturation = new QCheckBox(
                localized(QStringLiteral("_ColorSuggestionsSheet_OptionsRandomizeSaturation")), options);
            auto* value
                = new QCheckBox(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsRandomizeValue")), options);
            form->addRow(QString(), hue);
            form->addRow(QString(), saturation);
            form->addRow(QString(), value);
            auto* width = new QSlider(Qt::Horizontal, options);
            width->setRange(150, 800);
            form->addRow(localized(QStringLiteral("_ColorSuggestionsSheet_OptionsTileWidth")), width);
            // The options are a child of the root but sit in none of its layouts, so they take
            // their size from their own form. They stay hidden until openOptionsWidget puts them
            // in a popover.
            options->adjustSize();
            options->hide();

            auto* buttons = new QHBoxLayout;
            buttons->setContentsMargins(12, 10, 12, 12);
            auto* back = new QPushButton(localized(QStringLiteral("_Common_Back")), root);
            auto* optionsButton = new QPushButton(localized(QStringLiteral("_ColorSuggestionsSheet_Options")), root);
            auto* regenerate = new QPushButton(localized(QStringLiteral("_ColorSuggestionsSheet_Regenerate")), root);
            auto* cancel = new QPushButton(localized(QStringLiteral("_Common_Cancel")), root);
            auto* applyNew
                = new QPushButton(localized(QStringLiteral("_ColorSuggestionsSheet_ApplyInNewArtboard")), root);
            auto* applyCurrent
                = new QPushButton(localized(QStringLiteral("_ColorSuggestionsSheet_ApplyInCurrentArtboard")), root);
            applyCurrent->setDefault(true);
            buttons->addWidget(back);
            buttons->addWidget(optionsButton);
            buttons->addWidget(regenerate);
            buttons->addStretch(1);
            buttons->addWidget(cancel);
            buttons->addWidget(applyNew);
            buttons->addWidget(applyCurrent);
            layout->addLayout(buttons);

            // The sheet's methods reach the widgets through these members. A control that is not
            // stored here is skipped by the null checks in sheetWillAppear.
            owner->m_containerView = container;
            owner->m_suggestionsContainerView = suggestionsPage;
            owner->m_refineContainerView = refinePage;
            owner->m_refineCanvasViewContainerView = canvasArea;
            owner->m_collectionView = grid;
            owner->m_suggestionsPaletteView = palette;
            owner->m_refinePaletteView = refinePalette;
            owner->m_optionsView = options;
            owner->m_countSlider = count;
            owner->m_thresholdSlider = threshold;
            owner->m_hueModePopUp = hueMode;
            owner->m_autoFillPopUp = autoFill;
            owner->m_randomizeHueButton = hue;
            owner->m_randomizeSaturationButton = saturation;
            owner->m_randomizeValueButton = value;
            owner->m_widthSlider = width;
            owner->m_backButton = back;
            owner->m_optionsButton = optionsButton;
            owner->m_regenerateButton = regenerate;
            owner->m_cancelButton = cancel;
            owner->m_applyInNewButton = applyNew;
            owner->m_applyInCurrentButton = applyCurrent;

            // A slider emits valueChanged for changes made in code too, which is why
            // sheetWillAppear blocks signals while it fills the controls. The pop-ups and check
            // boxes use activated and clicked, which only a user's action emits. The owner is the
            // context object, so the connections end with it.
            QObject::connect(count, &QSlider::valueChanged, owner,
                             [owner] { owner->optionsSuggestionsCountSliderChanged(); });
            QObject::connect(threshold, &QSlider::valueChanged, owner,
                             [owner] { owner->optionsColorSimilarityThresholdSliderChanged(); });
            QObject::connect(hueMode, &QComboBox::activated, owner,
                             [owner] { owner->optionsColorHueSuggestionsModePopUpButtonChanged(); });
            QObject::connect(autoFill, &QComboBox::activated, owner,
                             [owner] { owner->optionsAutoFillPopUpButtonChanged(); });
            QObject::connect(hue, &QCheckBox::clicked, owner,
                             [owner] { owner->optionsRandomizeColorHueButtonChanged(); });
            QObject::connect(saturation, &QCheckBox::clicked, owner,
                             [owner] { owner->optionsRandomizeColorSaturationButtonChanged(); });
            QObject::connect(value, &QCheckBox::clicked, owner,
                             [owner] { owner->optionsRandomizeColorValueButtonChanged(); });
            QObject::connect(width, &QSlider::valueChanged, owner,
                             [owner] { owner->optionsSuggestionViewWidthSliderChanged(); });
            QObject::connect(back, &QPushButton::clicked, owner, [owner] { owner->back(); });
            QObject::connect(optionsButton, &QPushButton::clicked, owner, [owner] { owner->openOptionsWidget(); });
            QObject::connect(regenerate, &QPushButton::clicked, owner, [owner] { owner->generateNewSuggestions(); });
            QObject::connect(cancel, &QPushButton::clicked, owner, [owner] { owner->close(); });
            QObject::connect(applyNew, &QPushButton::clicked, owner,
                             [owner] { owner->applyInNewObjectsContainerButton(); });
            QObject::connect(applyCurrent, &QPushButton::clicked, owner,
                             [owner] { owner->applyInCurrentObjectsContainer(); });
            return root;
        });
}

// Prepares the builder, the default settings and the generator, but creates no suggestions yet.
// From here interfaceDidLoad connects the widgets, sheetWillAppear loads the settings,
// sheetDidAppear starts the generator, and teardown releases everything in dependency order.
ColorSuggestionsSheet::ColorSuggestionsSheet(ECObjectsContainer* objectsContainer, ECDocument* document)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
{
    registerInterface();
    UserDefaults* defaults = UserDefaults::standard();
    // These apply when a key has no value yet, so a user's choice stays. The hue mode and the
    // saturation and value switches get no entry here; their reads depend on what UserDefaults
    // returns for a missing key.
    defaults->setValueIfAbsent(SuggestionsCountKey, 7);
    defaults->setValueIfAbsent(ColorSimilarityThresholdKey, 0.2);
    defaults->setValueIfAbsent(RandomizeHueKey, true);
    // 1 is the second auto-fill entry, the one that keeps neutrals.
    defaults->setValueIfAbsent(AutoFillModeKey, 1);
    defaults->setValueIfAbsent(SuggestionsViewWidthKey, 400);
    // The generator is given this sheet, which implements the designSuggestionGeneratorDelegate
    // methods it reports to.
    m_generator = std::make_unique<ECObjectsContainerColorDesignSuggestionGenerator>(document, objectsContainer, this);
}

// The class is named because a virtual call in a destructor does not reach a derived class anyway.
// If teardown has run before, m_tornDown makes this call do nothing.
ColorSuggestionsSheet::~ColorSuggestionsSheet() { ColorSuggestionsSheet::teardown(); }

// Static, so that the question can be asked before a sheet is built. The generator's class
// decides.
bool ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(const ECObjectsContainer* objectsContainer)
{
    return ECObjectsContainerColorDesignSuggestionGenerator::canGenerateSuggestionsForObjectsContainer(
        objectsContainer);
}

// Tells the user that the artboard offers nothing to suggest. The alert has a single button, so
// the callback ignores the answer.
QMessageBox* ColorSuggestionsSheet::displayCantSuggestColorsAlertForSheetWindow(QWidget* window)
{
    Alert alert;
    alert.setMessageText(localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleMessage")));
    alert.setInformativeText(localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleInformative")));
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    return alert.beginSheetModalForWindow(window, [](int, bool) {});
}

QString ColorSuggestionsSheet::title() const { return localized(QStringLiteral("_ColorSuggestionsSheet_Title")); }

// Runs the base class first, then connects the widgets that the builder stored. The links from the
// palettes and the grid back to this sheet are removed again in teardown.
void ColorSuggestionsSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    if (m_suggestionsPaletteView)
        m_suggestionsPaletteView->setColorSuggestionsSheet(this);
    if (m_refinePaletteView)
        m_refinePaletteView->setColorSuggestionsSheet(this);
    if (m_collectionView)
        m_collectionView->setDelegate(this);
    // The container has no layout, so its resize events are watched to keep the front page at full
    // size.
    if (m_containerView)
        m_containerView->installEventFilter(this);
    if (m_refineCanvasViewContainerView) {
        // The canvas is a preview: it can be neither edited nor zoomed by the user, and it fits
        // its zoom again when its size changes. It has no document until a suggestion is clicked.
        auto* canvas = new ECDocumentCanvasView(m_refineCanvasViewContainerView);
        canvas->setObjectName(QStringLiteral("refineCanvasView"));
        canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
        canvas->setIsUserEditable(false);
        canvas->setIsUserZoomable(false);
        m_refineCanvasViewContainerView->layout()->addWidget(canvas);
        m_refineCanvasView = canvas;
    }
}

// Settings go from the user defaults to the generator and the grid first, and from there to the
// controls. This has to be finished before sheetDidAppear starts the generator, so that the first
// set already follows the saved options.
void ColorSuggestionsSheet::sheetWillAppear()
{
    // On the first showing no page is in front yet, so this one appears in place without sliding.
    presentContainerView(m_suggestionsContainerView, true);
    UserDefaults* defaults = UserDefaults::standard();
    // A damaged settings file must not reach the grid or the generator out of range.
    if (m_collectionView)
        m_collectionView->setProposedSuggestionViewWidth(std::max(1, defaults->intValue(SuggestionsViewWidthKey, 400)));
    m_generator->setSuggestionsCount(defaults->intValue(SuggestionsCountKey, 7));
    m_generator->setColorSimilarityThreshold(defaults->doubleValue(ColorSimilarityThresholdKey, 0.2));
    m_generator->setColorHueSuggestionMode(defaults->intValue(ColorHueSuggestionsModeKey));
    m_generator->setAutoFillMode(defaults->intValue(AutoFillModeKey));
    m_generator->setRandomizeColorHue(defaults->boolValue(RandomizeHueKey));
    m_generator->setRandomizeColorSaturation(defaults->boolValue(RandomizeSaturationKey));
    m_generator->setRandomizeColorValue(defaults->boolValue(RandomizeValueKey));

    // The controls show what the generator took, without writing it back.
    const QList<QObject*> controls { m_countSlider,          m_thresholdSlider,    m_hueModePopUp,
                                     m_autoFillPopUp,        m_randomizeHueButton, m_randomizeSaturationButton,
                                     m_randomizeValueButton, m_widthSlider };
    // Without the block a slider would save its own limit: a width of 1000 held by the grid would
    // be cut to 800 by the slider, and its handler would write 800 to the user defaults.
    for (QObject* control : controls)
        if (control)
            control->blockSignals(true);
    if (m_countSlider)
        m_countSlider->setValue(m_generator->suggestionsCount());
    // Rounding matters because 0.29 times 100 comes out just below 29 in floating point; a plain
    // cast would show 28.
    if (m_thresholdSlider)
        m_thresholdSlider->setValue(int(std::lround(m_generator->colorSimilarityThreshold() * ThresholdSteps)));
    // findData returns -1 for a mode without an entry. The pop-up then shows its first entry while
    // the generator keeps its mode.
    if (m_hueModePopUp)
        m_hueModePopUp->setCurrentIndex(std::max(0, m_hueModePopUp->findData(m_generator->colorHueSuggestionMode())));
    if (m_autoFillPopUp)
        m_autoFillPopUp->setCurrentIndex(std::max(0, m_autoFillPopUp->findData(m_generator->autoFillMode())));
    if (m_randomizeHueButton)
        m_randomizeHueButton->setChecked(m_generator->randomizeColorHue());
    if (m_randomizeSaturationButton)
        m_randomizeSaturationButton->setChecked(m_generator->randomizeColorSaturation());
    if (m_randomizeValueButton)
        m_randomizeValueButton->setChecked(m_generator->randomizeColorValue());
    // The grid holds the tile width, so it is read back from there and not from the generator.
    if (m_widthSlider && m_collectionView)
        m_widthSlider->setValue(m_collectionView->proposedSuggestionViewWidth());
    for (QObject* control : controls)
        if (control)
            control->blockSignals(false);
}

// Starts the generator once the sheet is on screen. The suggestions arrive through the delegate
// methods below.
void ColorSuggestionsSheet::sheetDidAppear() { m_generator->start(); }

// Stops the source of callbacks first, then makes the grid, canvas and palettes let go of what
// they show, and frees the refined suggestion and its document last. Turning the order round would
// leave views pointing at freed artboards or colours. It may be called more than once.
void ColorSuggestionsSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set before the rest, so that generator callbacks and grid clicks that arrive during the
    // teardown return at once.
    m_tornDown = true;
    if (m_generator)
        m_generator->stop();
    if (m_collectionView) {
        m_collectionView->setDelegate(nullptr);
        // Tiles hold compositors over the suggestions' artboards: they go first.
        m_collectionView->setSuggestions({});
    }
    // The canvas shows the document that is destroyed at the end of this method, so it is detached
    // from it here.
    if (m_refineCanvasView) {
        m_refineCanvasView->setDocument(nullptr);
        m_refineCanvasView->teardown();
    }
    // The refine palette shows colours that belong to m_currentRefineSuggestion, so both palettes
    // are emptied before that is reset.
    for (ColorSuggestionsSheetColorPaletteView* palette :
         { m_suggestionsPaletteView.data(), m_refinePaletteView.data() }) {
        if (palette) {
            palette->setColorSuggestionsSheet(nullptr);
            palette->setAdjustableColors({});
        }
    }
    m_currentRefineSuggestion.reset();
    // The preview document took over the suggestion's artboard, so the artboard goes with the
    // document and not with the suggestion.
    if (m_refineDocument) {
        m_refineDocument->teardown();
        m_refineDocument.reset();
    }
}

// The shown page fills the container view (a sliding page reaches it at the end).
bool ColorSuggestionsSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Only the front page follows the resize; the other one gets its geometry when it is presented
    // again. The event still goes on to the base class.
    if (watched == m_containerView && event->type() == QEvent::Resize && m_currentFrontContainerView)
        m_currentFrontContainerView->setGeometry(m_containerView->rect());
    return BaseSheet::eventFilter(watched, event);
}

// --- Options

void ColorSuggestionsSheet::optionsSuggestionsCountSliderChanged()
{
    // The option handlers share one pattern: read the control, save the value for the next sheet,
    // then pass it to the generator.
    const int value = m_countSlider->value();
    UserDefaults::standard()->setValue(SuggestionsCountKey, value);
    m_generator->setSuggestionsCount(value);
}

void ColorSuggestionsSheet::optionsColorSimilarityThresholdSliderChanged()
{
    // The conversion to double prevents an integer division, which would give 0 for each position
    // below 100. Position 35 gives 0.35.
    const double value = double(m_thresholdSlider->value()) / ThresholdSteps;
    UserDefaults::standard()->setValue(ColorSimilarityThresholdKey, value);
    m_generator->setColorSimilarityThreshold(value);
}

void ColorSuggestionsSheet::optionsColorHueSuggestionsModePopUpButtonChanged()
{
    // Reads the number that fillModes attached to the entry, not the translated text.
    const int tag = m_hueModePopUp->currentData().toInt();
    UserDefaults::standard()->setValue(ColorHueSuggestionsModeKey, tag);
    m_generator->setColorHueSuggestionMode(tag);
}

void ColorSuggestionsSheet::optionsAutoFillPopUpButtonChanged()
{
    const int tag = m_autoFillPopUp->currentData().toInt();
    UserDefaults::standard()->setValue(AutoFillModeKey, tag);
    m_generator->setAutoFillMode(tag);
}

void ColorSuggestionsSheet::optionsRandomizeColorHueButtonChanged()
{
    // clicked comes after the box has switched, so this is already the new state.
    const bool on = m_randomizeHueButton->isChecked();
    UserDefaults::standard()->setValue(RandomizeHueKey, on);
    m_generator->setRandomizeColorHue(on);
}

void ColorSuggestionsSheet::optionsRandomizeColorSaturationButtonChanged()
{
    const bool on = m_randomizeSaturationButton->isChecked();
    UserDefaults::standard()->setValue(RandomizeSaturationKey, on);
    m_generator->setRandomizeColorSaturation(on);
}

void ColorSuggestionsSheet::optionsRandomizeColorValueButtonChanged()
{
    const bool on = m_randomizeValueButton->isChecked();
    UserDefaults::standard()->setValue(RandomizeValueKey, on);
    m_generator->setRandomizeColorValue(on);
}

void ColorSuggestionsSheet::optionsSuggestionViewWidthSliderChanged()
{
    const int value = m_widthSlider->value();
    UserDefaults::standard()->setValue(SuggestionsViewWidthKey, value);
    // The width changes only how the grid lays out its tiles; the generator is not told.
    if (m_collectionView)
        m_collectionView->setProposedSuggestionViewWidth(value);
}

// --- Generator and grid

void ColorSuggestionsSheet::designSuggestionGeneratorDelegateDidRegenerateAllSuggestions(
    ECObjectsContainerColorDesignSuggestionGenerator* generator)
{
    // A late report must not refill the views that teardown has emptied.
    if (m_tornDown)
        return;
    // The whole set is new, so the tiles are replaced and the palette takes the generator's
    // current colours along with them.
    if (m_collectionView)
        m_collectionView->setSuggestionsAndAnimate(generator->suggestions());
    if (m_suggestionsPaletteView)
        m_suggestionsPaletteView->setAdjustableColors(generator->adjustableColors());
}

void ColorSuggestionsSheet::designSuggestionGeneratorDelegateDidUpdateSuggestions(
    ECObjectsContainerColorDesignSuggestionGenerator*)
{
    // The suggestions are the same ones with changed colours, so the tiles are drawn again instead
    // of being replaced. The flag tells the grid whether a colour is still being dragged.
    if (!m_tornDown && m_collectionView)
        m_collectionView->renderSuggestionViewsWithLiveChangesIfFastEnough(m_paletteDragging);
}

void ColorSuggestionsSheet::suggestionsCollectionViewDidClickOnSuggestionView(
    ColorSuggestionsSheetSuggestionsCollectionView*,
    ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView)
{
    // presentContainerView changes the front page as soon as a slide begins, so a second click on
    // a tile during the slide is ignored here.
    if (m_tornDown || m_currentFrontContainerView != m_suggestionsContainerView || !suggestionView
        || !suggestionView->suggestion())
        return;
    // The refine page comes in from the right; back() brings the grid in from the left.
    presentContainerView(m_refineContainerView, true);
    // A copy of its own, whose artboard belongs to the preview document.
    std::unique_ptr<ECObjectsContainerColorDesignSuggestion> copy(suggestionView->suggestion()->copy());
    // Each colour looks for its counterpart in the copied artboard and is no longer randomised, so
    // a later adjustment starts from the colours the user saw. This must come before
    // releaseObjectsContainer below, while the copy still has its artboard.
    for (auto* color : copy->adjustableColors()) {
        color->findAndSetAdjustedColorInObjectsContainer(copy->objectsContainer());
        color->setShouldRandomizeAdjustedColor(false);
        color->setOriginalRandomizedColor(nullptr);
    }
    // The artboard moves from the copy into the preview document, while the copy keeps the colours
    // that the palette adjusts. Both therefore have to live as long as the refine page uses them.
    std::unique_ptr<ECDocument> preview(
        ECDocument::configuredDocumentWithObjectsContainer(copy->releaseObjectsContainer()));
    // Rulers, guides and anything outside the artboard would distract from the colours. If no
    // document was made, the board is null and this is skipped.
    if (ECObjectsContainer* board = preview ? preview->primaryObjectsContainer() : nullptr) {
        board->setShowRulerGuides(false);
        board->setShowRulers(false);
        board->setClipsToBounds(true);
    }
    // The canvas takes the new document before the old one goes.
    if (m_refineCanvasView)
        m_refineCanvasView->setDocument(preview.get());
    // The palette has to switch to the new colours before the assignment below destroys the old
    // suggestion, which owns the ones it was showing.
    if (m_refinePaletteView)
        m_refinePaletteView->setAdjustableColors(copy->adjustableColors());
    m_currentRefineSuggestion = std::move(copy);
    if (m_refineDocument)
        m_refineDocument->teardown();
    m_refineDocument = std::move(preview);
    // The page slides in at its full size, so the zoom can be fitted now without waiting for the
    // animation to end.
    if (m_refineCanvasView)
        m_refineCanvasView->canvasZoomSizeToFit();
}

void ColorSuggestionsSheet::suggestionsCollectionViewWantsNewDocumentForSuggestionView(
    ColorSuggestionsSheetSuggestionsCollectionView*,
    ColorSuggestionsSheetSuggestionsCollectionViewSuggestionView* suggestionView)
{
    // Opens the suggestion as a document of its own. The sheet stays open, so several tiles can be
    // opened one after the other.
    if (m_tornDown || !suggestionView || !suggestionView->suggestion()
        || !suggestionView->suggestion()->objectsContainer())
        return;
    // Documents take copies: the tile keeps its own artboard.
    ECDocument* core
        = ECDocument::configuredDocumentWithObjectsContainer(suggestionView->suggestion()->objectsContainer()->copy());
    if (!core)
        return;
    DocumentCommands::shared().openNewDocumentWithECDocument(core);
}

// --- Palettes

void ColorSuggestionsSheet::paletteViewWillBeginChangingColor(ColorSuggestionsSheetColorPaletteView* paletteView)
{
    // Only the palette of the whole set affects the tiles. The refine palette belongs to the
    // single preview, so its drags do not concern the grid.
    if (paletteView != m_suggestionsPaletteView)
        return;
    // Stays set until paletteViewDidEndChangingColor; the updates in between are passed to the
    // grid as live changes.
    m_paletteDragging = true;
    if (m_collectionView)
        m_collectionView->willBeginToChangeSuggestions();
}

// Nothing to do for a single step: during a drag the tiles are redrawn from
// designSuggestionGeneratorDelegateDidUpdateSuggestions.
void ColorSuggestionsSheet::paletteViewChangedColor(ColorSuggestionsSheetColorPaletteView*) { }

void ColorSuggestionsSheet::paletteViewDidEndChangingColor(ColorSuggestionsSheetColorPaletteView* paletteView)
{
    if (paletteView != m_suggestionsPaletteView)
        return;
    // Cleared before the grid is told, so an update that follows from that call is no longer
    // treated as live.
    m_paletteDragging = false;
    if (m_collectionView)
        m_collectionView->didEndToChangeSuggestions();
}

// --- Actions

void ColorSuggestionsSheet::applyInCurrentObjectsContainer(QObject*)
{
    // The refined suggestion is kept after going back to the grid, so the page is checked too;
    // otherwise an earlier choice could be applied from there. It is applied before close(), as
    // teardown frees it. The sheet closes even when nothing was applied.
    if (m_currentRefineSuggestion && m_currentFrontContainerView == m_refineContainerView)
        m_generator->applySuggestionToOriginalObjectsContainer(m_currentRefineSuggestion.get());
    close();
}

void ColorSuggestionsSheet::applyInNewObjectsContainerButton(QObject*)
{
    // Stays null when there was nothing to apply, and then no signal is sent. The signal follows
    // close(), so receivers find the new artboard with the sheet already closed.
    ECObjectsContainer* added = nullptr;
    if (m_currentRefineSuggestion && m_currentFrontContainerView == m_refineContainerView)
        added = m_generator->applySuggestionToNewObjectsContainerInDocument(m_currentRefineSuggestion.get());
    close();
    if (added)
        emit objectsContainerAdded(added);
}

// Leaves the refined suggestion and its document in place; the next click on a tile replaces them.
void ColorSuggestionsSheet::back(QObject*) { presentContainerView(m_suggestionsContainerView, false); }

// Returns no result here; a finished set reaches the grid and palette through the generator's
// delegate method.
void ColorSuggestionsSheet::generateNewSuggestions(QObject*) { m_generator->regenerateNewSuggestions(); }

void ColorSuggestionsSheet::openOptionsWidget(QObject*)
{
    if (!m_optionsView || !m_optionsButton)
        return;
    // The same options view is used each time, so a popover that is still open has to give it up
    // before a new one takes it.
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    // The new popover wraps the existing view, so the controls keep their positions from one
    // opening to the next.
    auto* widget = BaseFloatingWidget::create<ExternalViewWidget>(m_optionsView.data());
    widget->showAttachedToView(m_optionsButton, QSize(0, 0), Popover::MinYEdge);
}

// --- Pages

void ColorSuggestionsSheet::presentContainerView(QWidget* containerView, bool rightToLeftAnimation)
{
    if (!containerView || !m_containerView)
        return;
    const QRect bounds = m_containerView->rect();
    // There are three cases: another page is in front and is slid over, no page is in front and
    // this one is simply placed, or this page is already in front and only the buttons are
    // refreshed.
    if (m_currentFrontContainerView && m_currentFrontContainerView != containerView) {
        QPointer<QWidget> old = m_currentFrontContainerView;
        // Changed before the animation starts, so that clicks, resizes and the apply actions
        // already go by the page that is coming in.
        m_currentFrontContainerView = containerView;
        // In a container 1100 wide the page starts at x = 1100 when it comes from the right and at
        // x = -1100 when it comes from the left.
        const QRect start = bounds.translated(rightToLeftAnimation ? bounds.width() : -bounds.width(), 0);
        // If the user returns before a slide has ended, this page still carries the fade from its
        // own exit and would stay partly transparent. Setting no effect also deletes the old one.
        containerView->setGraphicsEffect(nullptr);
        containerView->setGeometry(start);
        containerView->show();
        containerView->raise();
        // The group belongs to the incoming page and runs the slide and the fade together, 600
        // milliseconds each.
        auto* group = new QParallelAnimationGroup(containerView);
        auto* move = new QPropertyAnimation(containerView, "geometry", group);
        move->setDuration(600);
        move->setStartValue(start);
        move->setEndValue(bounds);
        group->addAnimation(move);
        // Window opacity has no effect on a child widget, so the leaving page is faded by an
        // effect, which that page then owns.
        auto* fade = new QGraphicsOpacityEffect(old);
        fade->setOpacity(1);
        old->setGraphicsEffect(fade);
        auto* fadeOut = new QPropertyAnimation(fade, "opacity", group);
        fadeOut->setDuration(600);
        fadeOut->setStartValue(1.0);
        fadeOut->setEndValue(0.0);
        group->addAnimation(fadeOut);
        // The pages may be destroyed before the animation ends; these pointers then become null
        // and the handler skips them.
        QPointer<QWidget> current = containerView;
        connect(group, &QParallelAnimationGroup::finished, this, [old, current, this] {
            // After a quick return the old page is in front again, and the end of the earlier
            // slide must not hide it.
            if (old && old != m_currentFrontContainerView) {
                old->hide();
                old->setGraphicsEffect(nullptr);
            }
            // The slide ends at the bounds measured when it began. If the container was resized
            // meanwhile, this puts the page at the current size.
            if (current && current == m_currentFrontContainerView && m_containerView)
                current->setGeometry(m_containerView->rect());
        });
        // Once stopped, the group deletes itself and both animations.
        group->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!m_currentFrontContainerView) {
        m_currentFrontContainerView = containerView;
        containerView->setGeometry(bounds);
        containerView->show();
    }
    // The buttons follow the page: Back appears only when refining, Options and Regenerate only
    // over the grid. The two apply buttons stay visible but need the refine page, because only
    // there has a suggestion been chosen.
    const bool refining = containerView == m_refineContainerView;
    if (m_backButton)
        m_backButton->setVisible(refining);
    if (m_optionsButton)
        m_optionsButton->setVisible(!refining);
    if (m_regenerateButton)
        m_regenerateButton->setVisible(!refining);
    if (m_applyInCurrentButton)
        m_applyInCurrentButton->setEnabled(refining);
    if (m_applyInNewButton)
        m_applyInNewButton->setEnabled(refining);
    // Comes last because it copies the button states set just above.
    updateTouchBarStates();
}

// --- Command strip

TouchBar* ColorSuggestionsSheet::makeTouchBar()
{
    auto* bar = new TouchBar(this);
    // The bar asks for each item by its identifier. The branches only choose a title and an
    // action; the button is built once below, and an unknown identifier gives no item.
    bar->setItemFactory([this](TouchBar*, const QString& identifier) -> TouchBarItem* {
        QString title;
        std::function<void()> action;
        if (identifier == QLatin1String("CancelButton")) {
            title = localized(QStringLiteral("_Common_Cancel"));
            action = [this] { close(); };
        } else if (identifier == QLatin1String("BackButton")) {
            title = localized(QStringLiteral("_Common_Back"));
            action = [this] { back(); };
        } else if (identifier == QLatin1String("ApplyButton")) {
            title = localized(QStringLiteral("_Common_Apply"));
            action = [this] { applyInCurrentObjectsContainer(); };
        } else {
            return nullptr;
        }
        auto* item = new TouchBarItem(identifier);
        auto* button = new QPushButton(title);
        if (identifier == QLatin1String("ApplyButton"))
            button->setShortcut(QKeySequence(Qt::Key_Return));
        // The sheet is the context object, so a button that outlives it no longer calls the
        // action.
        connect(button, &QPushButton::clicked, this, action);
        item->setView(button);
        return item;
    });
    // These names must match the ones compared in the factory and those looked up in
    // updateTouchBarStates, or the item is missing or keeps a stale state.
    bar->setDefaultItemIdentifiers(
        { QStringLiteral("CancelButton"), QStringLiteral("BackButton"), QStringLiteral("ApplyButton") });
    bar->setPrincipalItemIdentifier(QStringLiteral("ApplyButton"));
    return bar;
}

// Makes the strip's buttons mirror the sheet's own, so the rules for each page are kept in
// presentContainerView alone.
void ColorSuggestionsSheet::updateTouchBarStates()
{
    TouchBar* bar = touchBar();
    if (!bar)
        return;
    // isHidden reports only whether the button itself was hidden. isVisible would also be false
    // while the sheet is not yet on screen, as during sheetWillAppear, and would disable Back and
    // Apply wrongly.
    if (TouchBarItem* item = bar->itemForIdentifier(QStringLiteral("BackButton")))
        if (item->view())
            item->view()->setEnabled(m_backButton && !m_backButton->isHidden());
    // Apply is never hidden by a page change, so its enabled state is what counts here: off over
    // the grid, on when refining.
    if (TouchBarItem* item = bar->itemForIdentifier(QStringLiteral("ApplyButton")))
        if (item->view())
            item->view()->setEnabled(m_applyInCurrentButton && !m_applyInCurrentButton->isHidden()
                                     && m_applyInCurrentButton->isEnabled());
}
