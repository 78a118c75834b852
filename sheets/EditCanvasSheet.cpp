// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditCanvasSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/model/ECColorsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Beep.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Edits the size, colours, rulers and clipping of one artboard live: each control writes to the
// container as it changes, so OK has nothing left to apply. The registered builder makes the
// controls, and interfaceDidLoad() fills and then connects them. sheetDidAppear() opens an undo
// group around all edits; teardown() ends it, while cancel() ends and discards it. Sizes are held
// in canvas points and pass through the measurement unit manager in both directions, once for
// display and once for typed text.
constexpr double typedSideMinimum = 4; // exclusive
constexpr double typedSideMaximum = 8192; // exclusive
constexpr double typedResizeSpacing = 32;

// Builds the pop-up text from a localized name and whole-number sides: 1024 and 768 give the name
// followed by "(1024 x 768)".
QString sizeSuggestionTitle(const QVariantMap& suggestion)
{
    return QStringLiteral("%1 (%2 x %3)")
        .arg(localized(suggestion.value(QStringLiteral("name")).toString()))
        .arg(suggestion.value(QStringLiteral("width")).toInt())
        .arg(suggestion.value(QStringLiteral("height")).toInt());
}

} // namespace

void EditCanvasSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The builder stores each control in the owner it is given and captures nothing, so one
    // registration serves all sheets. The controls are children of the returned root and go away
    // with it.
    InterfaceLibrary::shared().registerBuilderFor<EditCanvasSheet>(
        QStringLiteral("EditCanvasSheet"), [](EditCanvasSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("EditCanvasSheetContentView"));
            auto* layout = new QVBoxLayout(root);
            layout->setContentsMargins(20, 16, 20, 16);
            layout->setSpacing(12);

            auto* sizeBox = new QGroupBox(localized(QStringLiteral("_EditCanvasSheet_Size")), root);
            auto* sizeGrid = new QGridLayout(sizeBox);
            sizeGrid->setHorizontalSpacing(8);
            owner->m_sizeXField = new QLineEdit(sizeBox);
            owner->m_sizeXField->setObjectName(QStringLiteral("sizeXTextField"));
            owner->m_sizeYField = new QLineEdit(sizeBox);
            owner->m_sizeYField->setObjectName(QStringLiteral("sizeYTextField"));
            for (QLineEdit* field : { owner->m_sizeXField.data(), owner->m_sizeYField.data() }) {
                field->setAlignment(Qt::AlignRight);
                field->setMaximumWidth(110);
            }
            owner->m_sizeXLabel = new QLabel(sizeBox);
            owner->m_sizeYLabel = new QLabel(sizeBox);
            owner->m_unitsPopUp = new QComboBox(sizeBox);
            owner->m_unitsPopUp->setObjectName(QStringLiteral("measurementUnitsPopupButton"));
            owner->m_suggestionsPopUp = new QComboBox(sizeBox);
            owner->m_suggestionsPopUp->setObjectName(QStringLiteral("sizeSuggestionsPopUpButton"));
            owner->m_sizeToFitButton
                = new QPushButton(localized(QStringLiteral("_EditCanvasSheet_SizeToFit")), sizeBox);
            owner->m_fitToWindowButton
                = new QPushButton(localized(QStringLiteral("_EditCanvasSheet_FitToWindow")), sizeBox);
            // Neither button may take the Return key from OK, which is the default button.
            for (QPushButton* button : { owner->m_sizeToFitButton.data(), owner->m_fitToWindowButton.data() })
                button->setAutoDefault(false);
            sizeGrid->addWidget(new QLabel(localized(QStringLiteral("_EditCanvasSheet_Width")), sizeBox), 0, 0,
                                Qt::AlignRight);
            sizeGrid->addWidget(owner->m_sizeXField, 0, 1);
            sizeGrid->addWidget(owner->m_sizeXLabel, 0, 2);
            sizeGrid->addWidget(new QLabel(localized(QStringLiteral("_EditCanvasSheet_Height")), sizeBox), 1, 0,
                                Qt::AlignRight);
            sizeGrid->addWidget(owner->m_sizeYField, 1, 1);
            sizeGrid->addWidget(owner->m_sizeYLabel, 1, 2);
            sizeGrid->addWidget(new QLabel(localized(QStringLiteral("_EditCanvasSheet_Unit")), sizeBox), 2, 0,
                                Qt::AlignRight);
            sizeGrid->addWidget(owner->m_unitsPopUp, 2, 1, 1, 2);
            sizeGrid->addWidget(owner->m_suggestionsPopUp, 3, 1, 1, 3);
            auto* fitRow = new QHBoxLayout;
            fitRow->addWidget(owner->m_sizeToFitButton);
            fitRow->addWidget(owner->m_fitToWindowButton);
            fitRow->addStretch(1);
            sizeGrid->addLayout(fitRow, 4, 1, 1, 3);
            // The empty part of column 3 takes the spare width, so the fields and their unit
            // labels stay close together.
            sizeGrid->setColumnStretch(3, 1);
            layout->addWidget(sizeBox);

            auto* lookBox = new QGroupBox(localized(QStringLiteral("_EditCanvasSheet_Appearance")), root);
            auto* form = new QFormLayout(lookBox);
            form->setLabelAlignment(Qt::AlignRight);
            owner->m_backgroundWell = new ColorWell(lookBox);
            owner->m_backgroundWell->setObjectName(QStringLiteral("backgroundColorWell"));
            owner->m_rulerGuideWell = new ColorWell(lookBox);
            owner->m_rulerGuideWell->setObjectName(QStringLiteral("rulerGuideColorWell"));
            for (ColorWell* well : { owner->m_backgroundWell.data(), owner->m_rulerGuideWell.data() })
                well->setFixedSize(56, 22);
            owner->m_showRulersBox = new QCheckBox(localized(QStringLiteral("_EditCanvasSheet_ShowRulers")), lookBox);
            owner->m_opacitySlider = new QSlider(Qt::Horizontal, lookBox);
            // The slider works in whole percent, while the container holds the opacity as a
            // fraction from 0 to 1.
            owner->m_opacitySlider->setRange(0, 100);
            owner->m_clipBox = new QCheckBox(localized(QStringLiteral("_EditCanvasSheet_ClipToBounds")), lookBox);
            form->addRow(localized(QStringLiteral("_EditCanvasSheet_BackgroundColor")), owner->m_backgroundWell);
            form->addRow(localized(QStringLiteral("_EditCanvasSheet_RulerGuideColor")), owner->m_rulerGuideWell);
            form->addRow(QString(), owner->m_showRulersBox);
            form->addRow(localized(QStringLiteral("_EditCanvasSheet_RulerOpacity")), owner->m_opacitySlider);
            form->addRow(QString(), owner->m_clipBox);
            layout->addWidget(lookBox);
            layout->addStretch(1);

            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            owner->m_cancelButton = new QPushButton(localized(QStringLiteral("_Common_Cancel")), root);
            owner->m_cancelButton->setAutoDefault(false);
            owner->m_okButton = new QPushButton(localized(QStringLiteral("_Common_OK")), root);
            owner->m_okButton->setDefault(true);
            buttons->addWidget(owner->m_cancelButton);
            buttons->addWidget(owner->m_okButton);
            layout->addLayout(buttons);
            // At least 440 wide; the 0 leaves the height at what the layout asks for.
            root->resize(root->sizeHint().expandedTo(QSize(440, 0)));
            return root;
        });
}

EditCanvasSheet::EditCanvasSheet(ECObjectsContainer* objectsContainer, ECDocument* document,
                                 ECDocumentCanvasView* documentCanvasView)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
    , m_documentCanvasView(documentCanvasView)
    , m_measurementUnitManager(std::make_unique<ECMeasurementUnitManager>(document))
{
    registerInterface();
    // The sheet listens from here on, before its interface is loaded, so the callback has to cope
    // with controls that do not exist yet.
    m_measurementUnitManager->addDelegate(this);
}

EditCanvasSheet::~EditCanvasSheet()
{
    // Tells teardown() not to change the parent of an object that is already being destroyed.
    m_destroying = true;
    EditCanvasSheet::teardown();
}

QString EditCanvasSheet::title() const { return localized(QStringLiteral("_EditCanvasSheet_Title")); }

QUndoStack* EditCanvasSheet::undoStack() const
{
    // Null when there is no container, so callers must check the result.
    return m_objectsContainer ? m_objectsContainer->undoManager() : nullptr;
}

void EditCanvasSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    ECObjectsContainer* container = m_objectsContainer;
    // The OK button is the last control the builder makes, so its presence stands for the whole
    // interface. The lines below use the other controls without checking them.
    if (!container || !m_okButton)
        return;
    m_backgroundWell->setColor(container->backgroundColor());
    m_rulerGuideWell->setColor(container->rulerGuideColor());
    // Their popover offers this artboard's colours, whichever artboard the window shows.
    for (ColorWell* well : { m_backgroundWell.data(), m_rulerGuideWell.data() })
        well->setProperty("colorsContainer", QVariant::fromValue<QObject*>(container->colorsContainer()));
    m_showRulersBox->setChecked(container->showRulers());
    m_clipBox->setChecked(container->clipsToBounds());
    // Rounded, not truncated: 0.29 * 100 is slightly below 29 in double precision and would
    // otherwise show as 28.
    m_opacitySlider->setValue(int(std::lround(container->rulerOpacity() * 100)));

    m_unitsPopUp->clear();
    const int unit = m_measurementUnitManager->measurementUnit();
    for (int each : ECMeasurementUnitManager::allAvailableMeasurementUnitEnumsAsNumbers()) {
        // The unit number travels as item data. measurementUnitsChanged() reads it back, and the
        // unit callback uses it to find the item to select.
        m_unitsPopUp->addItem(ECMeasurementUnitManager::localizedNameForMeasurementUnit(each), each);
        if (each == unit)
            m_unitsPopUp->setCurrentIndex(m_unitsPopUp->count() - 1);
    }
    m_suggestionsPopUp->clear();
    // This first item has no data and serves as the pop-up's title. Each choice returns to it.
    m_suggestionsPopUp->addItem(localized(QStringLiteral("_EditCanvasSheet_SizeSuggestions")));
    for (const QVariant& entry : ECObjectsContainer::allSizeSuggestionDictionaries()) {
        const QVariantMap suggestion = entry.toMap();
        // An entry with this name is no size but marks a separator line in the list.
        if (suggestion.value(QStringLiteral("name")).toString() == QLatin1String("----"))
            m_suggestionsPopUp->insertSeparator(m_suggestionsPopUp->count());
        else
            m_suggestionsPopUp->addItem(sizeSuggestionTitle(suggestion), suggestion);
    }
    m_suggestionsPopUp->setCurrentIndex(0);
    refreshSizeFields();

    // Connected after filling, so that filling writes nothing.
    connect(m_backgroundWell, &ColorWell::colorChanged, this, [this] { backgroundColorChanged(m_backgroundWell); });
    connect(m_rulerGuideWell, &ColorWell::colorChanged, this, [this] { rulerGuideColorChanged(m_rulerGuideWell); });
    connect(m_showRulersBox, &QCheckBox::toggled, this, [this] { showRulersChanged(m_showRulersBox); });
    connect(m_clipBox, &QCheckBox::toggled, this, [this] { clipToBoundsChanged(m_clipBox); });
    connect(m_opacitySlider, &QSlider::valueChanged, this, [this] { rulerOpacitySliderChanged(m_opacitySlider); });
    // activated and textEdited fire for user input only. Code may therefore select items and set
    // field texts later on without setting off these handlers.
    connect(m_unitsPopUp, &QComboBox::activated, this, [this] { measurementUnitsChanged(m_unitsPopUp); });
    connect(m_suggestionsPopUp, &QComboBox::activated, this, [this] { sizeSuggestionSelected(m_suggestionsPopUp); });
    connect(m_sizeXField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(m_sizeXField); });
    connect(m_sizeYField, &QLineEdit::textEdited, this, [this] { controlTextDidChange(m_sizeYField); });
    connect(m_sizeToFitButton, &QPushButton::clicked, this, [this] { sizeCanvasToFit(m_sizeToFitButton); });
    connect(m_fitToWindowButton, &QPushButton::clicked, this,
            [this] { sizeCanvasToFitWindowSize(m_fitToWindowButton); });
    // Closing is enough to accept, because the edits are already in the container.
    connect(m_okButton, &QPushButton::clicked, this, [this] { close(m_okButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
}

void EditCanvasSheet::sheetWillAppear()
{
    // A child of the document window while open, where the window's tools look for it.
    if (!parent() && windowForSheet())
        setParent(windowForSheet()->window());
}

void EditCanvasSheet::sheetDidAppear()
{
    QUndoStack* stack = undoStack();
    // The flag keeps a second appearance from nesting another group inside the one still open.
    if (!stack || m_undoGroupOpen)
        return;
    KTUndoManagerHelper::beginUndoGroupInUndoManager(stack, UndoGroupName);
    // The stack that got the group is remembered, so that the group is ended on that same stack
    // and not on whatever undoStack() returns later.
    m_groupStack = stack;
    m_undoGroupOpen = true;
}

void EditCanvasSheet::teardown()
{
    // The colour dialog outlives the sheet: no change of it may land after the group.
    deactivateColorWells();
    // The flag is cleared first, so the group is ended once even when the destructor calls this
    // again. After cancel() it is already clear and this branch is skipped.
    if (m_undoGroupOpen) {
        m_undoGroupOpen = false;
        if (m_groupStack)
            KTUndoManagerHelper::endUndoGroupInUndoManager(m_groupStack, UndoGroupName);
    }
    if (m_measurementUnitManager) {
        // The manager holds this sheet as a delegate and must let go of it before the sheet is
        // gone.
        m_measurementUnitManager->removeDelegate(this);
        m_measurementUnitManager->teardown();
    }
    // Closed, the sheet is nobody's child any more and releases itself.
    if (!m_destroying && parent())
        setParent(nullptr);
}

void EditCanvasSheet::cancel(QObject*)
{
    // Done before the group is discarded, so that no late colour from the dialog is recorded
    // behind it.
    deactivateColorWells();
    if (m_undoGroupOpen) {
        // Cleared before close(), so that a teardown() during closing finds no open group and does
        // not end it a second time.
        m_undoGroupOpen = false;
        // Only a group that recorded something is undone: an untouched sheet must not take
        // back the user's previous action.
        if (m_groupStack)
            KTUndoManagerHelper::endAndDiscardUndoGroup(m_groupStack);
    }
    close();
}

void EditCanvasSheet::deactivateColorWells()
{
    for (ColorWell* well : { m_backgroundWell.data(), m_rulerGuideWell.data() }) {
        if (well && well->isActive())
            well->deactivate();
    }
}

// Refusing changes nothing else: the typed text stays in the field and the artboard keeps its last
// accepted size. The counter makes refusals visible to code, which cannot hear the beep.
void EditCanvasSheet::refuseInput()
{
    ++m_refusedInputCount;
    beep();
}

void EditCanvasSheet::measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager*)
{
    // Ends an edit in a size field before its text is replaced.
    if (sheet()) {
        if (QWidget* focus = sheet()->focusWidget())
            focus->clearFocus();
    }
    // measurementUnitsChanged() only sets the unit on the document; the pop-up and the fields
    // follow here. A unit that is not in the list leaves the selection alone, since setting index
    // -1 would blank the pop-up.
    if (m_unitsPopUp) {
        const int index = m_unitsPopUp->findData(m_measurementUnitManager->measurementUnit());
        if (index >= 0)
            m_unitsPopUp->setCurrentIndex(index);
    }
    refreshSizeFields();
}

void EditCanvasSheet::refreshSizeFields()
{
    // The fields are missing until the interface is built, and a unit change can arrive before
    // that.
    if (!m_objectsContainer || !m_sizeXField)
        return;
    ECNumberFormatter formatter = m_measurementUnitManager->numberFormatterForMeasurementUnit();
    // The unit has labels of its own beside the fields.
    formatter.setFormatsSuffix(false);
    const QSizeF size = m_objectsContainer->size();
    // setText() does not emit textEdited, so the formatted and perhaps shortened number is not
    // read back as a new size.
    m_sizeXField->setText(
        formatter.format(m_measurementUnitManager->convertLengthFromCanvasToMeasurementUnit(size.width())));
    m_sizeYField->setText(
        formatter.format(m_measurementUnitManager->convertLengthFromCanvasToMeasurementUnit(size.height())));
    const QString unitName
        = ECMeasurementUnitManager::localizedNameForMeasurementUnit(m_measurementUnitManager->measurementUnit());
    m_sizeXLabel->setText(unitName);
    m_sizeYLabel->setText(unitName);
}

void EditCanvasSheet::measurementUnitsChanged(QObject*)
{
    if (!m_document || !m_objectsContainer || !m_unitsPopUp || m_unitsPopUp->currentIndex() < 0)
        return;
    // The undo manager passed here is the one the sheet's group is open on, so the unit change
    // goes to the same stack as the other edits.
    m_document->setMeasurementUnit(m_unitsPopUp->currentData().toInt(), m_objectsContainer->undoManager());
}

// Runs on each keystroke in either field. Both fields are read every time, because the container
// takes width and height together.
void EditCanvasSheet::controlTextDidChange(QObject* field)
{
    if (!field || (field != m_sizeXField && field != m_sizeYField) || !m_objectsContainer)
        return;
    const ECNumberFormatter formatter = m_measurementUnitManager->numberFormatterForMeasurementUnit();
    const std::optional<double> typedWidth = formatter.parse(m_sizeXField->text());
    const std::optional<double> typedHeight = formatter.parse(m_sizeYField->text());
    // If either text gives no number, the whole edit is refused, even when the other field is
    // fine.
    if (!typedWidth || !typedHeight) {
        refuseInput();
        return;
    }
    // Whole canvas points, rounded up from single precision.
    const float width
        = std::ceil(float(m_measurementUnitManager->convertLengthToCanvasFromMeasurementUnit(*typedWidth)));
    const float height
        = std::ceil(float(m_measurementUnitManager->convertLengthToCanvasFromMeasurementUnit(*typedHeight)));
    // The limits apply after rounding, so accepted sides run from 5 to 8191: 4.2 becomes 5 and
    // passes, 4 is refused, and 8191.5 becomes 8192 and is refused. Writing the test as a negation
    // also refuses NaN, for which each comparison is false.
    if (!(width > typedSideMinimum && height > typedSideMinimum && width < typedSideMaximum
          && height < typedSideMaximum)) {
        refuseInput();
        return;
    }
    // The fields are not refreshed here, as that would replace the text under the user's cursor.
    // In a unit equal to one canvas point, typing 100.2 sets 101 while the field still shows
    // 100.2.
    m_objectsContainer->setSize(QSizeF(width, height));
    // Comes after setSize(), so that the overlap check sees the new size. This artboard is passed
    // as the one that keeps its place.
    if (m_document)
        m_document->makeSureThatNoObjectsContainerAreOverlappingKeepingObjectsContainerAtTheSamePlace(
            m_objectsContainer, typedResizeSpacing);
}

void EditCanvasSheet::sizeSuggestionSelected(QObject*)
{
    if (!m_suggestionsPopUp || !m_objectsContainer)
        return;
    const QVariantMap suggestion = m_suggestionsPopUp->currentData().toMap();
    // The pop-up's title item carries nothing and changes nothing.
    if (suggestion.isEmpty()) {
        m_suggestionsPopUp->setCurrentIndex(0);
        return;
    }
    m_objectsContainer->setSize(
        QSizeF(suggestion.value(QStringLiteral("width")).toInt(), suggestion.value(QStringLiteral("height")).toInt()));
    refreshSizeFields();
    // The view is optional: without one the size still changes and only the zoom is left as it
    // was.
    if (m_documentCanvasView)
        m_documentCanvasView->canvasZoomSizeToFitButNotOver100Percent();
    // Back to the title item, so the pop-up works like a menu and shows no size that later edits
    // could make untrue.
    m_suggestionsPopUp->setCurrentIndex(0);
}

void EditCanvasSheet::sizeCanvasToFit(QObject*)
{
    if (!m_objectsContainer)
        return;
    m_objectsContainer->sizeToFit();
    // The container works out the new size itself, so the fields have to read it back.
    refreshSizeFields();
}

void EditCanvasSheet::sizeCanvasToFitWindowSize(QObject*)
{
    // Without a view there is no window size to measure, so the request is refused audibly.
    if (!m_objectsContainer || !m_documentCanvasView) {
        refuseInput();
        return;
    }
    // The zoom is checked only after the divisions. In floating point a zero zoom yields infinity
    // or NaN there, and the test below catches both.
    const float zoom = float(m_documentCanvasView->zoomFactor());
    // The margin of 100 is taken off in view units, before the zoom is applied. A view 1000 wide
    // gives 450 at zoom 2 and 1800 at zoom 0.5.
    const float width = std::round((float(m_documentCanvasView->width()) - 100.0f) / zoom);
    const float height = std::round((float(m_documentCanvasView->height()) - 100.0f) / zoom);
    // A canvas under 100 points or a zero zoom leaves nothing to fill; the core would clamp
    // that into a one-point artboard.
    if (!(zoom > 0) || !std::isfinite(width) || !std::isfinite(height) || !(width >= 1) || !(height >= 1)) {
        refuseInput();
        return;
    }
    m_objectsContainer->setSize(QSizeF(width, height));
    refreshSizeFields();
}

// This handler and the four after it ignore their argument and read the sheet's own control, so
// calling one directly with null works the same way. Without a container or control they do
// nothing.
void EditCanvasSheet::backgroundColorChanged(QObject*)
{
    if (m_objectsContainer && m_backgroundWell)
        m_objectsContainer->setBackgroundColor(m_backgroundWell->color());
}

void EditCanvasSheet::rulerGuideColorChanged(QObject*)
{
    if (m_objectsContainer && m_rulerGuideWell)
        m_objectsContainer->setRulerGuideColor(m_rulerGuideWell->color());
}

void EditCanvasSheet::showRulersChanged(QObject*)
{
    if (m_objectsContainer && m_showRulersBox)
        m_objectsContainer->setShowRulers(m_showRulersBox->isChecked());
}

void EditCanvasSheet::clipToBoundsChanged(QObject*)
{
    if (m_objectsContainer && m_clipBox)
        m_objectsContainer->setClipsToBounds(m_clipBox->isChecked());
}

void EditCanvasSheet::rulerOpacitySliderChanged(QObject*)
{
    // The reverse of the conversion in interfaceDidLoad(): 35 on the slider is stored as 0.35.
    // Dividing by 100.0 and not 100 avoids integer division, which would give 0 for everything
    // below 100.
    if (m_objectsContainer && m_opacitySlider)
        m_objectsContainer->setRulerOpacity(m_opacitySlider->value() / 100.0);
}
