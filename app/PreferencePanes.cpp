// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PreferencePanes.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECDrawingContextProvider.h"
#include "core/support/ECPreferenceController.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/UserDefaultsBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Supplies four preference panes and the widgets they show. Registration files a factory and a
// builder for each pane under one name, the same that its interfaceName() returns. A builder makes
// the controls, binds them to user defaults keys, and stores in the pane those controls that its
// later code needs. interfaceDidLoad() works on these stored pointers, so it has to run after the
// builder. The icons are drawn in code, each from a small painting function.
QString text(const char* key) { return localized(QString::fromLatin1(key)); }

// Pane icons, drawn at 64 pixels in a grey that reads on light and dark toolbars, with one accent.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(64, 64);
    // A new pixmap has undefined contents, so it is cleared before the drawing, which covers just
    // part of it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting ends before the icon takes the pixmap, so no painter is active on it while it is
    // copied.
    painter.end();
    return QIcon(pixmap);
}

// The icon functions capture nothing; they can use these colours because they live at namespace
// scope.
const QColor kIconInk(128, 128, 136);
const QColor kIconAccent(30, 120, 230);

// The setting travels as item data, not as a row number. Code that reads a choice back uses the
// data too, so rows can be reordered without changing their meaning there.
QComboBox* makePopup(QWidget* parent, const QList<QPair<QString, QVariant>>& items)
{
    auto* popup = new QComboBox(parent);
    for (const auto& [title, data] : items)
        popup->addItem(title, data);
    return popup;
}

// The view has no parent yet; whoever receives it from the builder has to take it over.
QWidget* newPaneView(const QString& name)
{
    auto* view = new QWidget;
    view->setObjectName(name);
    view->setMinimumWidth(440);
    return view;
}

QWidget* buildGeneral(PreferencePaneGeneral* pane)
{
    QWidget* view = newPaneView(QStringLiteral("PreferencePaneGeneral"));
    auto* form = new QFormLayout(view);
    form->setContentsMargins(24, 20, 24, 20);

    // The value 0 means following the system, and updateSystemAppearanceLabel() tests for exactly
    // that number.
    auto* appearance
        = makePopup(view,
                    { { text("_PreferenceGeneral_AppearanceSystem"), 0 },
                      { text("_PreferenceGeneral_AppearanceLight"), int(ECAppearanceHelper::GeneralTintLight) },
                      { text("_PreferenceGeneral_AppearanceDark"), int(ECAppearanceHelper::GeneralTintDark) } });
    appearance->setObjectName(QStringLiteral("appearancePopupButton"));
    UserDefaultsBinding::bindPopup(appearance, ECPreferenceController::AppearanceKey, 0);
    // Left without text here: the pane fills it in interfaceDidLoad() and again on later changes.
    auto* systemLabel = new QLabel(view);
    systemLabel->setObjectName(QStringLiteral("appearanceUsingSystemAppearanceLabel"));
    QFont small = systemLabel->font();
    // Scales the widget's own font, so a 10 point font gives a 9 point label.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    systemLabel->setFont(small);
    form->addRow(text("_PreferenceGeneral_Appearance"), appearance);
    form->addRow(QString(), systemLabel);
    // Handing the widgets over is what lets the pane reach them; without this its label update
    // returns at once.
    pane->appearancePopupButton = appearance;
    pane->appearanceUsingSystemAppearanceLabel = systemLabel;

    // The title is a string table key, while the object name and defaults key are used as given.
    // An empty row label puts the box in the field column, in line with the popup above.
    const auto addCheckBox = [&](const char* title, const QString& key, bool fallback, const QString& objectName) {
        auto* box = new QCheckBox(text(title), view);
        box->setObjectName(objectName);
        UserDefaultsBinding::bindCheckBox(box, key, fallback);
        form->addRow(QString(), box);
    };
    addCheckBox("_PreferenceGeneral_AnimateGUI", ECPreferenceController::AnimateGUIKey, true,
                QStringLiteral("animateGUICheckBox"));
    addCheckBox("_PreferenceGeneral_ModifierHints", ECPreferenceController::ShowHintsForModifiersWhenDraggingKey, true,
                QStringLiteral("modifierHintsCheckBox"));
    addCheckBox("_PreferenceGeneral_AutoZoom", QStringLiteral("AutoAdjustZoomLevelIsDefault"), false,
                QStringLiteral("autoZoomCheckBox"));

    auto* sizeRow = new QHBoxLayout;
    const auto makeSize = [view](const QString& key, const QString& objectName) {
        auto* spin = new QSpinBox(view);
        spin->setObjectName(objectName);
        // The range comes before the binding because a new spin box stops at 99 and would clamp a
        // value such as 500. With this range, setting 5 gives 17 and setting 20000 gives 10000.
        spin->setRange(17, 10000);
        spin->setSuffix(QStringLiteral(" pt"));
        // Without keyboard tracking the value is reported when typing is finished. Typing 800
        // would otherwise report 80 on the way, which is already inside the range.
        spin->setKeyboardTracking(false);
        UserDefaultsBinding::bindSpinBox(spin, key, 500);
        return spin;
    };
    sizeRow->addWidget(makeSize(QStringLiteral("DefaultCanvasWidth"), QStringLiteral("defaultCanvasWidthField")));
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), view));
    sizeRow->addWidget(makeSize(QStringLiteral("DefaultCanvasHeight"), QStringLiteral("defaultCanvasHeightField")));
    sizeRow->addStretch(1);
    form->addRow(text("_PreferenceGeneral_NewDocumentSize"), sizeRow);
    return view;
}

QWidget* buildLayout(PreferencePaneLayout*)
{
    QWidget* view = newPaneView(QStringLiteral("PreferencePaneLayout"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 20, 24, 20);
    auto* note = new QLabel(text("_PreferenceLayout_Note"), view);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* form = new QFormLayout;
    const QList<QPair<QString, QVariant>> places {
        { text("_PreferenceLayout_LeftTop"), int(MainWindow::PlacementLeftTop) },
        { text("_PreferenceLayout_LeftBottom"), int(MainWindow::PlacementLeftBottom) },
        { text("_PreferenceLayout_RightTop"), int(MainWindow::PlacementRightTop) },
        { text("_PreferenceLayout_RightBottom"), int(MainWindow::PlacementRightBottom) },
        { text("_PreferenceLayout_OwnWindow"), int(MainWindow::PlacementFloating) }
    };
    // The rows follow the list that MainWindow reports. A class added there gets a popup here
    // without further code, but needs its own title under "_PreferenceLayout_" followed by the
    // class name.
    for (const QString& className : MainWindow::subViewPlacementPossibleClassNames()) {
        // A copy for each class, so that an extra place added for one view doesn't turn up in the
        // popups after it.
        QList<QPair<QString, QVariant>> items = places;
        if (className == QLatin1String("StylesContentView"))
            items.append({ text("_PreferenceLayout_InInspector"), int(MainWindow::PlacementInInspector) });
        if (className == QLatin1String("ToolsContentView"))
            items.append({ text("_PreferenceLayout_ToolsColumn"), int(MainWindow::PlacementTools) });
        auto* popup = makePopup(view, items);
        popup->setObjectName(className);
        UserDefaultsBinding::bindPopup(popup,
                                       MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className),
                                       MainWindow::defaultSubViewPlacementForSubViewClassName(className));
        form->addRow(localized(QStringLiteral("_PreferenceLayout_") + className), popup);
    }
    column->addLayout(form);
    return view;
}

QWidget* buildRendering(PreferencePaneRendering* pane)
{
    QWidget* view = newPaneView(QStringLiteral("PreferencePaneRendering"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 20, 24, 20);
    auto* form = new QFormLayout;
    // These numbers are modes, not sample counts: mode 1 is two samples and mode 2 is four.
    // interfaceDidLoad() relies on this when it disables what the device can't do.
    const QList<QPair<QString, QVariant>> modes { { text("_PreferenceRendering_Standard"), 0 },
                                                  { text("_PreferenceRendering_TwoSamples"), 1 },
                                                  { text("_PreferenceRendering_FourSamples"), 2 } };
    auto* standard = makePopup(view, modes);
    standard->setObjectName(QStringLiteral("standardDensityAAModePopup"));
    UserDefaultsBinding::bindPopup(standard, ECPreferenceController::AntiAliasingModeStandardDensityKey, 0);
    auto* high = makePopup(view, modes);
    high->setObjectName(QStringLiteral("highDensityAAModePopup"));
    UserDefaultsBinding::bindPopup(high, ECPreferenceController::AntiAliasingModeHighDensityKey, 0);
    form->addRow(text("_PreferenceRendering_StandardDensity"), standard);
    form->addRow(text("_PreferenceRendering_HighDensity"), high);
    column->addLayout(form);
    auto* note = new QLabel(text("_PreferenceRendering_Note"), view);
    note->setWordWrap(true);
    column->addWidget(note);
    // Both popups are stored because their items can be checked against the device only after the
    // view is built.
    pane->standardDensityAAModePopup = standard;
    pane->highDensityAAModePopup = high;
    return view;
}

QWidget* buildClipboard(PreferencePaneClipboard*)
{
    QWidget* view = newPaneView(QStringLiteral("PreferencePaneClipboard"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 20, 24, 20);
    auto* note = new QLabel(text("_PreferenceClipboard_Note"), view);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* form = new QFormLayout;
    QList<QPair<QString, QVariant>> resolutions;
    // Here the data is the resolution itself. The number also replaces the place marker in the
    // localized title, so one string serves all four items.
    for (int dpi : { 72, 144, 300, 600 })
        resolutions.append({ text("_PreferenceClipboard_DPIFormat").arg(dpi), dpi });
    auto* resolution = makePopup(view, resolutions);
    resolution->setObjectName(QStringLiteral("clipboardResolutionPopup"));
    UserDefaultsBinding::bindPopup(resolution, QStringLiteral("CopyToClipboardResolution"), 72);
    // Unlike the rendering modes, which run from 0 to 2, these values are 1, 2 and 4. The two sets
    // are not interchangeable, and the fallback of 1 selects the first item.
    auto* antiAliasing = makePopup(view,
                                   { { text("_PreferenceClipboard_AANone"), 1 },
                                     { text("_PreferenceClipboard_AATwo"), 2 },
                                     { text("_PreferenceClipboard_AAFour"), 4 } });
    antiAliasing->setObjectName(QStringLiteral("clipboardAntiAliasingPopup"));
    UserDefaultsBinding::bindPopup(antiAliasing, QStringLiteral("CopyToClipboardAntiAliasing"), 1);
    auto* transparent = new QCheckBox(text("_PreferenceClipboard_Transparent"), view);
    transparent->setObjectName(QStringLiteral("clipboardTransparentCheckBox"));
    UserDefaultsBinding::bindCheckBox(transparent, QStringLiteral("CopyToClipboardTransparentBackground"), false);
    form->addRow(text("_PreferenceClipboard_Resolution"), resolution);
    form->addRow(text("_PreferenceClipboard_AntiAliasing"), antiAliasing);
    form->addRow(QString(), transparent);
    column->addLayout(form);
    return view;
}

// Ties a pane type to its builder at compile time, so a builder for another pane type is refused
// by the compiler. The class name has to equal the pane's interfaceName().
template <typename Pane> void registerPane(const QString& className, QWidget* (*builder)(Pane*))
{
    KTBasePreferencePane::Registry::instance().registerClass(className, [] { return new Pane; });
    InterfaceLibrary::shared().registerBuilderFor<Pane>(className, std::function<QWidget*(Pane*)>(builder));
}

} // namespace

void registerPreferencePaneClasses()
{
    // Later calls return at once. The flag is set before the work starts, so a call made during
    // registration returns as well.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerPane<PreferencePaneGeneral>(QStringLiteral("PreferencePaneGeneral"), &buildGeneral);
    registerPane<PreferencePaneLayout>(QStringLiteral("PreferencePaneLayout"), &buildLayout);
    registerPane<PreferencePaneRendering>(QStringLiteral("PreferencePaneRendering"), &buildRendering);
    registerPane<PreferencePaneClipboard>(QStringLiteral("PreferencePaneClipboard"), &buildClipboard);
}

// --- General

QIcon PreferencePaneGeneral::icon() const
{
    return drawnIcon([](QPainter& p) {
        // A gear: a ring with eight teeth.
        p.translate(32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconInk);
        // The origin now lies in the icon's middle. Each pass draws one tooth at the top and turns
        // the axes by 45 degrees; eight turns make 360, so the ring is drawn on upright axes
        // again.
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(-5, -28, 10, 12), 2, 2);
            p.rotate(45);
        }
        QPainterPath ring;
        ring.addEllipse(QPointF(), 19, 19);
        // A painter path fills by the odd-even rule, so the second circle cuts a hole. The ring
        // runs from radius 8 to 19 and overlaps the teeth, whose inner ends lie at 16.
        ring.addEllipse(QPointF(), 8, 8);
        p.drawPath(ring);
        p.setBrush(kIconAccent);
        p.drawEllipse(QPointF(), 4, 4);
    });
}

QString PreferencePaneGeneral::name() const { return localized(QStringLiteral("_PreferencePanes_General")); }

void PreferencePaneGeneral::interfaceDidLoad()
{
    // The popup got its value before any connection existed, so the label is set once by hand.
    updateSystemAppearanceLabel();
    if (appearancePopupButton)
        connect(appearancePopupButton, &QComboBox::currentIndexChanged, this,
                &PreferencePaneGeneral::updateSystemAppearanceLabel);
    // The helper is shared and may signal after the view is gone. Giving the pane as receiver
    // makes Qt drop the connection when the pane is destroyed.
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            &PreferencePaneGeneral::updateSystemAppearanceLabel);
}

void PreferencePaneGeneral::updateSystemAppearanceLabel()
{
    // Both pointers turn null when the view is deleted, while the pane can still receive tint
    // changes.
    if (!appearanceUsingSystemAppearanceLabel || !appearancePopupButton)
        return;
    // A popup with nothing selected has invalid data, which converts to 0 and so counts as
    // following the system.
    const bool followsSystem = appearancePopupButton->currentData().toInt() == 0;
    const bool systemIsDark
        = ECAppearanceHelper::sharedAppearanceHelper()->platformGeneralTint() == ECAppearanceHelper::GeneralTintDark;
    // A fixed light or dark choice empties the label, since the system's state then has no bearing
    // on it.
    appearanceUsingSystemAppearanceLabel->setText(
        followsSystem ? localized(systemIsDark ? QStringLiteral("_PreferenceGeneral_SystemIsDark")
                                               : QStringLiteral("_PreferenceGeneral_SystemIsLight"))
                      : QString());
}

// --- Layout

QIcon PreferencePaneLayout::icon() const
{
    return drawnIcon([](QPainter& p) {
        // A window with a side panel on each side.
        p.setPen(QPen(kIconInk, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6, 10, 52, 44), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconInk);
        p.drawRect(QRectF(10, 14, 10, 36));
        // The right side is split in two: 17 units, a gap of 2 and 17 again match the 36 units of
        // the left panel.
        p.setBrush(kIconAccent);
        p.drawRect(QRectF(44, 14, 10, 17));
        p.setBrush(kIconInk);
        p.drawRect(QRectF(44, 33, 10, 17));
    });
}

QString PreferencePaneLayout::name() const { return localized(QStringLiteral("_PreferencePanes_Layout")); }

// MainWindow also supplies the fallback for each popup, so both kinds of default come from one
// place.
void PreferencePaneLayout::setDefaultPreferences() { MainWindow::setStandardSubViewPlacementValuesInPreferences(); }

// --- Rendering

QIcon PreferencePaneRendering::icon() const
{
    return drawnIcon([](QPainter& p) {
        // A staircase edge beside a smooth one.
        p.setPen(Qt::NoPen);
        p.setBrush(kIconInk);
        // Step i lies 8 units higher than the last and is 6 wider. The right edge goes from 14 at
        // the bottom to 38 at the top, a run of 24 units like that of the smooth edge beside it.
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(6, 50 - i * 8, 8 + i * 6, 8));
        p.setBrush(kIconAccent);
        QPainterPath smooth;
        smooth.moveTo(34, 58);
        smooth.lineTo(58, 58);
        smooth.lineTo(58, 18);
        smooth.closeSubpath();
        p.drawPath(smooth);
    });
}

QString PreferencePaneRendering::name() const { return localized(QStringLiteral("_PreferencePanes_Rendering")); }

// Greys out the sample counts that the rendering device doesn't support. It changes neither the
// selection nor the stored setting, since disabling an item doesn't deselect it.
void PreferencePaneRendering::interfaceDidLoad()
{
    const ECRenderingDevice device = ECDrawingContextProvider::metalDevice();
    const bool two = device.supportsTextureSampleCount(2);
    const bool four = device.supportsTextureSampleCount(4);
    for (QComboBox* popup : { standardDensityAAModePopup.data(), highDensityAAModePopup.data() }) {
        // Single items can be disabled through a QStandardItemModel, which is what a combo box
        // uses unless given another. A missing popup or a different model is skipped.
        auto* model = popup ? qobject_cast<QStandardItemModel*>(popup->model()) : nullptr;
        if (!model)
            continue;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Decided by the item's data, not its row; mode 0 matches neither test and stays
            // available.
            const int tag = popup->itemData(row).toInt();
            if (tag == 1)
                model->item(row)->setEnabled(two);
            else if (tag == 2)
                model->item(row)->setEnabled(four);
        }
    }
}

// --- Clipboard

QIcon PreferencePaneClipboard::icon() const
{
    return drawnIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kIconInk);
        // Drawn from back to front: the board, the paper on it, the clip over the top edge, and
        // three lines of text at heights 24, 33 and 42.
        p.drawRoundedRect(QRectF(12, 8, 40, 52), 5, 5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(17, 16, 30, 38));
        p.setBrush(kIconAccent);
        p.drawRoundedRect(QRectF(22, 4, 20, 10), 3, 3);
        p.setBrush(kIconInk);
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(21, 24 + i * 9, 22, 3));
    });
}

QString PreferencePaneClipboard::name() const { return localized(QStringLiteral("_PreferencePanes_Clipboard")); }
