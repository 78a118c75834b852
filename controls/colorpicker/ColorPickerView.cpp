// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerView.h"

#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "controls/colorpicker/ColorPickerColorCollectionView.h"
#include "controls/colorpicker/ColorPickerDelegate.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "controls/colorpicker/ColorPickerViewColorsTableView.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "core/support/KTColorHelper.h"
#include "platform/foundation/StringTables.h"

#include <QTabBar>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

// Edits the colour of one handle through two tabs: a chooser with colour strips, and a list of
// colours with its own chooser. Edits are written to the handle's colour, and an observation of
// the handle brings the new value back to the controls, as it does for undo and outside changes.
// Begin, change and end steps wrap the edits, tell the delegate and keep them in a named undo
// group. The host calls start() and stop() around its use of the picker; stop() closes a group
// that is still open.
const QString ColorPickerView::UndoGroupLabel = QStringLiteral("Color Picker View");

namespace {
// Height reserved for the two strips. requiredFrameHeightForWidth() adds it and layoutSubviews()
// takes it from the chooser, so both must use the same value.
const int ColorsHeight = 130;

// Colours are read from the appearance helper at the time of the call, so the sheet has to be
// built again when the tint changes. The border is written with its alpha; name() without a format
// drops the alpha of the others.
QString segmentedStyleSheet()
{
    ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
    const QColor border = look->backgroundSeparatorColor(true);
    const QColor background = look->opaqueBackgroundColorForControls(true);
    const QColor text = look->opaqueLabelColor();
    const QColor selected = look->emphasizedOpaqueBackgroundColor(true);
    const QColor selectedText = look->labelColorOnSelection();
    return QStringLiteral("QTabBar { qproperty-drawBase: 0; }"
                          "QTabBar::tab { font-size: 12px; padding: 3px 14px; margin: 0; min-height: 16px;"
                          " border: 1px solid %1; background: %2; color: %3; }"
                          "QTabBar::tab:first { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
                          "QTabBar::tab:last { border-top-right-radius: 5px; border-bottom-right-radius: 5px; }"
                          "QTabBar::tab:only-one { border-radius: 5px; }"
                          "QTabBar::tab:!first { border-left: none; }"
                          "QTabBar::tab:selected { background: %4; color: %5; border-color: %4; }")
        .arg(border.name(QColor::HexArgb), background.name(), text.name(), selected.name(), selectedText.name());
}
}

// The order matters: the delegate is set before the container is looked up, and both are known
// before buildViews() decides which tabs exist. The observations come last, because their handlers
// write to the views.
ColorPickerView::ColorPickerView(const QRect& frame, ECColorHandle* andColorHandle, ColorPickerDelegate* andDelegate,
                                 QWidget* parent)
    : QWidget(parent)
    , m_colorHandle(andColorHandle)
{
    setDelegate(andDelegate);
    setFocusPolicy(Qt::StrongFocus);
    // Qt holds back the resize event of a widget that has not been shown, so layoutSubviews() does
    // not run here before the controls exist; buildViews() calls it itself.
    setGeometry(frame);
    m_colorsContainer = colorsContainerFor(m_colorHandle, andDelegate);
    m_undoManager = undoManager();
    buildViews();
    if (m_colorsContainer) {
        m_colorsObservation = KeyValueObservation(
            m_colorsContainer, QStringLiteral("colors"),
            [this](const KeyValueObservation::Change&) { reloadColorsTableView(); }, KeyValueObservation::Initial);
        // A colour edited elsewhere, or an undo, changes values without changing the list:
        // the strips show the document as it is now.
        if (QUndoStack* stack = m_colorsContainer->undoManager())
            connect(stack, &QUndoStack::indexChanged, this, &ColorPickerView::scheduleStripsRefresh);
    }
    if (m_colorHandle) {
        m_colorObservation = KeyValueObservation(
            m_colorHandle, QStringLiteral("color"),
            [this](const KeyValueObservation::Change&) { colorOfHandleDidChange(); }, KeyValueObservation::Initial);
    }
    // Labels, fields and the list take the look's palette; the rest paints from the helper.
    setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this, [this] {
        setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
        m_segmentedControl->setStyleSheet(segmentedStyleSheet());
        update();
    });
}

ColorPickerView::~ColorPickerView()
{
    // Ended first, so nothing that stop() triggers can call back into a view that is being
    // destroyed.
    m_colorObservation.invalidate();
    m_colorsObservation.invalidate();
    // A host that never called stop must not leave the undo group open: the open group
    // would swallow every later edit of the document.
    if (m_started || m_undoGroupBegan)
        stop();
    // Deleted here and not left to the QObject parent, so that its own stop() runs while this
    // view's members still exist.
    if (m_pixelPicker)
        delete m_pixelPicker;
}

// A width of 240 gives 300, or 430 when the strips are shown. The condition mirrors the one in
// buildViews(); if they differed, the strips would squeeze the chooser or leave a gap.
int ColorPickerView::requiredFrameHeightForWidth(int width, ECColorHandle* andColorHandle,
                                                 bool andShouldShowColorsFromCanvasIfPossible,
                                                 ColorPickerDelegate* delegate)
{
    int height = int(float(width) * 1.25f);
    if (andShouldShowColorsFromCanvasIfPossible && andColorHandle && colorsContainerFor(andColorHandle, delegate))
        height += ColorsHeight;
    return height;
}

// The handle's own container wins; the delegate is asked only for a handle without one. It gets a
// null picker, because the height is computed before a picker exists. A null handle has no
// container, whatever the delegate would say.
ECColorsContainer* ColorPickerView::colorsContainerFor(ECColorHandle* handle, ColorPickerDelegate* delegate)
{
    if (!handle)
        return nullptr;
    if (ECColorsContainer* own = handle->colorsContainer())
        return own;
    return delegate ? delegate->colorPickerColorsContainerForFreeHandle(nullptr) : nullptr;
}

ColorPickerDelegate* ColorPickerView::delegate() const { return m_delegate.live(); }

void ColorPickerView::setDelegate(ColorPickerDelegate* delegate) { m_delegate.set(delegate); }

// Creates the list tab and the strips only when there is a container and the host does not object,
// so their pointers must be checked before use elsewhere. The decision is made once and stored in
// m_showsColors.
void ColorPickerView::buildViews()
{
    ColorPickerDelegate* host = delegate();
    m_showsColors = m_colorsContainer && (!host || host->colorPickerShowColorsFromCanvasIfPossible(this));

    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("ColorPickerViewContainer"));

    m_fixedColorView = new QWidget(m_containerView);
    m_fixedColorView->hide();
    m_colorChooserView = new ColorPickerColorChooserView(m_fixedColorView);
    m_colorChooserView->setColorPickerView(this);
    connect(m_colorChooserView, &ColorPickerColorChooserView::willBeginChanging, this,
            &ColorPickerView::colorWillBeginToChange);
    connect(m_colorChooserView, &ColorPickerColorChooserView::changed, this, &ColorPickerView::colorChooserChanged);
    connect(m_colorChooserView, &ColorPickerColorChooserView::didEndChanging, this,
            &ColorPickerView::colorChooserDidEndToChange);

    if (m_showsColors) {
        m_autogeneratedColorsCollectionView = new ColorPickerColorCollectionView(
            canvasColors(), localized(QStringLiteral("_ColorPickerView_ColorsFromCanvas")), m_fixedColorView);
        m_userCreatedCollectionView = new ColorPickerColorCollectionView(
            m_colorsContainer->userCreatedColorsSortedByUsage(),
            localized(QStringLiteral("_ColorPickerView_UserDefinedColors")), m_fixedColorView);
        for (auto* strip : { m_autogeneratedColorsCollectionView, m_userCreatedCollectionView })
            connect(strip, &ColorPickerColorCollectionView::didSelectColor, this,
                    [this](ColorPickerColorCollectionView*, ECColor* color) { collectionViewDidSelectColor(color); });

        m_isFirstCheckSelectionInColorsTableView = true;
        m_colorListView = new QWidget(m_containerView);
        m_colorListView->hide();
        m_colorsTableView = new ColorPickerViewColorsTableView(this, m_colorListView);
        m_colorChooserViewInColorList = new ColorPickerColorChooserView(m_colorListView);
        m_colorChooserViewInColorList->setColorPickerView(this);
        connect(m_colorChooserViewInColorList, &ColorPickerColorChooserView::willBeginChanging, this,
                &ColorPickerView::colorWillBeginToChange);
        connect(m_colorChooserViewInColorList, &ColorPickerColorChooserView::changed, this,
                &ColorPickerView::colorChooserInColorsListChanged);
        connect(m_colorChooserViewInColorList, &ColorPickerColorChooserView::didEndChanging, this,
                &ColorPickerView::colorDidEndToChange);
    }

    m_segmentedControl = new QTabBar(this);
    m_segmentedControl->setObjectName(QStringLiteral("ColorPickerViewSegmentedControl"));
    m_segmentedControl->setDrawBase(false);
    m_segmentedControl->setExpanding(false);
    m_segmentedControl->setFocusPolicy(Qt::NoFocus);
    m_segmentedControl->setStyleSheet(segmentedStyleSheet());
    m_segmentedControl->addTab(localized(QStringLiteral("_ColorPickerView_FixedColorTab")));
    if (m_showsColors)
        m_segmentedControl->addTab(localized(QStringLiteral("_ColorPickerView_ColorsListTab")));
    // A handle whose colour is user created opens on the list tab; every other case opens on the
    // chooser.
    const bool opensOnList
        = m_showsColors && m_colorHandle && m_colorHandle->color() && m_colorHandle->color()->isUserCreated();
    m_segmentedControl->setCurrentIndex(opensOnList ? 1 : 0);
    connect(m_segmentedControl, &QTabBar::currentChanged, this, &ColorPickerView::segmentedControlDidChange);
    layoutSubviews();
    // The tab index was set before the signal was connected, and index 0 may be no change at all,
    // so the first tab is shown by an explicit call.
    segmentedControlDidChange();
}

void ColorPickerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

// The top 40 pixels hold the tab bar and the rest is the container. At 240 x 430 with strips, T is
// 390: the chooser gets 260, the strips start at 274 and 334 and are 52 high. In the list tab the
// table gets 195 and the chooser starts at 203 with a height of 187. Small heights are clamped to
// 0 for the container and choosers.
void ColorPickerView::layoutSubviews()
{
    const int W = width(), H = height();
    const QSize segments = m_segmentedControl->sizeHint();
    m_segmentedControl->setGeometry((W - segments.width()) / 2, (32 - segments.height()) / 2 + 4, segments.width(),
                                    segments.height());
    m_containerView->setGeometry(0, 40, W, std::max(0, H - 40));
    const int T = m_containerView->height();
    for (QWidget* tab : { m_fixedColorView, m_colorListView })
        if (tab)
            tab->setGeometry(0, 0, W, T);
    const int k = m_showsColors ? ColorsHeight : 0;
    m_colorChooserView->setGeometry(0, 0, W, std::max(0, T - k));
    if (m_autogeneratedColorsCollectionView) {
        m_autogeneratedColorsCollectionView->setGeometry(4, T - 116, W - 8, 52);
        m_userCreatedCollectionView->setGeometry(4, T - 56, W - 8, 52);
    }
    if (m_colorsTableView) {
        m_colorsTableView->setGeometry(0, 0, W, T / 2);
        m_colorChooserViewInColorList->setGeometry(0, T / 2 + 8, W, std::max(0, T - T / 2 - 8));
    }
}

// Used both to create the strip and to refresh it, so both go through the same filtering. The
// handle's current colour is passed along to the reduction by value.
QList<ECColor*> ColorPickerView::canvasColors() const
{
    if (!m_colorsContainer)
        return {};
    return ColorPickerColorCollectionView::oneColorForEachValue(
        ColorPickerColorCollectionView::colorsInUse(m_colorsContainer->autogeneratedColorsSortedByUsage()),
        m_colorHandle ? m_colorHandle->color() : nullptr);
}

// One edit may move the undo index several times; the flag folds these signals into one refresh.
// It runs from the event loop, after the handler that caused the change has returned, and not at
// all if the view is gone by then.
void ColorPickerView::scheduleStripsRefresh()
{
    if (m_stripsRefreshPending)
        return;
    m_stripsRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change made during it schedules another one.
        m_stripsRefreshPending = false;
        refreshStrips();
    });
}

void ColorPickerView::refreshStrips()
{
    if (!m_colorsContainer)
        return;
    if (m_autogeneratedColorsCollectionView)
        m_autogeneratedColorsCollectionView->setColors(canvasColors());
    if (m_userCreatedCollectionView)
        m_userCreatedCollectionView->setColors(m_colorsContainer->userCreatedColorsSortedByUsage());
}

// Shows the tab for the current index, hides the other and gives its chooser the focus. An index
// without a tab, such as -1, changes nothing.
void ColorPickerView::segmentedControlDidChange()
{
    const int index = m_segmentedControl->currentIndex();
    QWidget* tab = nullptr;
    ColorPickerColorChooserView* chooser = nullptr;
    if (index == 0) {
        tab = m_fixedColorView;
        chooser = m_colorChooserView;
    } else if (index == 1) {
        tab = m_colorListView;
        chooser = m_colorChooserViewInColorList;
    }
    // isVisibleTo() tells whether the tab would show with its container, so the test also works
    // before the picker is on screen, where isVisible() is false.
    if (!tab || tab->isVisibleTo(m_containerView))
        return;
    for (QWidget* other : { m_fixedColorView, m_colorListView })
        if (other && other != tab)
            other->hide();
    tab->setGeometry(m_containerView->rect());
    tab->show();
    if (chooser)
        chooser->setFocus(Qt::OtherFocusReason);
}

// Suspends the container's colour clean-up while the picker is in use. Each call suspends once and
// stop() resumes once, so the calls must come in pairs.
void ColorPickerView::start()
{
    m_started = true;
    if (m_colorsContainer)
        m_colorsContainer->suspendCleaningUpColors();
}

// m_started ensures that the clean-up is resumed only after a start(). The undo group is closed in
// either case, since edits can open one without start().
void ColorPickerView::stop()
{
    if (m_started && m_colorsContainer)
        m_colorsContainer->resumeCleaningUpColors();
    m_started = false;
    if (m_undoGroupBegan)
        closeUndoGroup();
}

// The container's stack goes before the handle's. The constructor keeps the result in
// m_undoManager, so a group is ended on the same stack it was begun on.
QUndoStack* ColorPickerView::undoManager() const
{
    if (m_colorsContainer && m_colorsContainer->undoManager())
        return m_colorsContainer->undoManager();
    return m_colorHandle ? m_colorHandle->undoManager() : nullptr;
}

// While an undo or redo runs, changes come from the stack itself, and no group is opened for them.
// The flag then stays false, so a later edit can still open one.
void ColorPickerView::openUndoGroup()
{
    QUndoStack* stack = m_undoManager;
    if (!stack || ECUndo::isUndoing(stack) || ECUndo::isRedoing(stack))
        return;
    KTUndoManagerHelper::beginUndoGroupInUndoManager(stack, UndoGroupLabel);
    m_undoGroupBegan = true;
}

void ColorPickerView::closeUndoGroup()
{
    QUndoStack* stack = m_undoManager;
    if (!stack) {
        // The stack went away with its document; nothing is left open on it.
        m_undoGroupBegan = false;
        return;
    }
    // The flag stays set here, so the group still counts as open and a later call can close it.
    if (ECUndo::isUndoing(stack) || ECUndo::isRedoing(stack))
        return;
    KTUndoManagerHelper::endUndoGroupInUndoManager(stack, UndoGroupLabel);
    m_undoGroupBegan = false;
}

// The group is opened before the host is told, so changes the host makes in reply fall inside it.
// If a group is already open it is reused.
void ColorPickerView::colorWillBeginToChange()
{
    if (!m_undoGroupBegan)
        openUndoGroup();
    if (ColorPickerDelegate* host = delegate())
        host->colorPickerWillBeginChangingColorHandle(this);
}

void ColorPickerView::colorDidChange()
{
    // Covers changes that arrive without a begin step. With m_closeGroupAfterEachChange set no
    // group is opened here, because it might not get an end step to close it.
    if (!m_undoGroupBegan && !m_closeGroupAfterEachChange)
        openUndoGroup();
    if (ColorPickerDelegate* host = delegate())
        host->colorPickerDidChangeColorHandle(this);
    updateTouchBarColor();
}

// With m_closeGroupAfterEachChange off, the group stays open across edits until stop(), which
// gathers them in one group. The group is closed before the host hears of the end.
void ColorPickerView::colorDidEndToChange()
{
    if (m_undoGroupBegan && m_closeGroupAfterEachChange)
        closeUndoGroup();
    if (ColorPickerDelegate* host = delegate())
        host->colorPickerDidEndChangingColorHandle(this);
}

// Changes the components of the handle's existing colour and does not give the handle another
// colour. With fromHandle the handle is passed on to setR(), otherwise null.
void ColorPickerView::writeColor(float r, float g, float b, float a, bool fromHandle)
{
    if (!m_colorHandle)
        return;
    if (ECColor* color = m_colorHandle->color())
        color->setR(r, g, b, a, fromHandle ? m_colorHandle.data() : nullptr);
}

// The chooser works in HSV and the colour stores RGB, so the values are converted first; alpha
// passes unchanged. The write comes before colorDidChange(), so the host already sees the new
// colour.
void ColorPickerView::colorChooserChanged()
{
    float r, g, b;
    KTColorHelper::convertHSVtoRGB(m_colorChooserView->h(), m_colorChooserView->s(), m_colorChooserView->v(), r, g, b);
    writeColor(r, g, b, m_colorChooserView->a(), true);
    colorDidChange();
}

// Only the chooser of the first tab ends here; the one in the list tab is connected straight to
// colorDidEndToChange().
void ColorPickerView::colorChooserDidEndToChange()
{
    colorDidEndToChange();
    tableViewSelectionDidChange();
}

// A click on a swatch is a complete edit, so it runs begin, change and end itself and the host
// gets the same three calls as for a drag. The swatch's alpha is taken over as well.
void ColorPickerView::collectionViewDidSelectColor(ECColor* color)
{
    if (!color)
        return;
    colorWillBeginToChange();
    writeColor(color->r(), color->g(), color->b(), color->a(), true);
    reloadColorsTableView();
    colorDidChange();
    colorDidEndToChange();
}

// Brings the handle's colour back into the choosers, whoever changed it. The chooser's HSV is
// converted to RGB and compared first: a value the chooser has just written matches and stops
// here, which prevents a loop between chooser and colour.
void ColorPickerView::colorOfHandleDidChange()
{
    checkIfSelectionNeedsUpdating();
    // Changes from elsewhere (undo, another picker) move the touch-bar knobs too.
    updateTouchBarColor();
    ECColor* color = m_colorHandle ? m_colorHandle->color() : nullptr;
    if (!color)
        return;
    float r, g, b;
    KTColorHelper::convertHSVtoRGB(m_colorChooserView->h(), m_colorChooserView->s(), m_colorChooserView->v(), r, g, b);
    // Equal components: the chooser keeps its own hue and saturation, which a grey or black
    // colour cannot tell.
    if (r == color->r() && g == color->g() && b == color->b() && m_colorChooserView->a() == color->a())
        return;
    float h, s, v;
    KTColorHelper::convertRGBtoHSV(color->r(), color->g(), color->b(), h, s, v);
    m_colorChooserView->setH(h, s, v, color->a());
    if (handleIsFree()) {
        // A copy: the list's row stands for it only while equal, and must not pull the copy
        // back to the row's value; the list's chooser shows the copy.
        if (m_colorChooserViewInColorList)
            m_colorChooserViewInColorList->setH(h, s, v, color->a());
        return;
    }
    tableViewSelectionDidChange();
}

// Only one pick runs at a time, so an earlier one is stopped and deleted first. The new picker is
// a child of this view and reports to it as delegate.
void ColorPickerView::startPickingColorFromColorChooserView(ColorPickerColorChooserView* chooser)
{
    if (m_pixelPicker) {
        m_pixelPicker->stop();
        delete m_pixelPicker;
    }
    m_pixelPicker = new ColorPickerScreenPixelPickerController(this, this);
    // Marks a pick begun in the list tab; the callback reads the mark to decide whether the handle
    // is passed along with the write.
    if (chooser && chooser == m_colorChooserViewInColorList)
        m_pixelPicker->setUserData(QVariantMap { { QStringLiteral("assignDirectlyToColor"), true } });
    m_pixelPicker->start();
}

void ColorPickerView::colorPickerScreenPixelPickerControllerDidPickColor(
    ColorPickerScreenPixelPickerController* controller, float r, float andG, float andB)
{
    ECColor* color = m_colorHandle ? m_colorHandle->color() : nullptr;
    if (!color)
        return;
    const bool direct
        = controller && controller->userData().toMap().value(QStringLiteral("assignDirectlyToColor")).toBool();
    // A screen pixel brings no alpha, so the colour keeps its own. The choosers are not set here:
    // the observation of the handle does that.
    writeColor(r, andG, andB, color->a(), !direct);
}

void ColorPickerView::undo()
{
    if (QUndoStack* stack = undoStack())
        ECUndo::undo(stack);
}

void ColorPickerView::redo()
{
    if (QUndoStack* stack = undoStack())
        ECUndo::redo(stack);
}

bool ColorPickerView::respondsToAction(const QString& actionName) const
{
    return actionName == QLatin1String("undo") || actionName == QLatin1String("redo");
}

// Handles undo and redo only and returns false for other names, leaving the item untouched. The
// result says whether the action can run now.
bool ColorPickerView::validateAction(const QString& actionName, QAction* item)
{
    const bool undo = actionName == QLatin1String("undo");
    if (!undo && actionName != QLatin1String("redo"))
        return false;
    QUndoStack* stack = undoStack();
    // The menu item is named here, as a document names it: answering for it and leaving
    // its title alone shows the name of whatever step the menu last saw.
    if (item) {
        // With an undo text of "Move" the item reads "Undo Move"; without a stack or a text it is
        // just "Undo".
        const QString what = !stack ? QString() : undo ? stack->undoText() : stack->redoText();
        const QString plain = undo ? tr("Undo") : tr("Redo");
        item->setText(what.isEmpty() ? plain : plain + QLatin1Char(' ') + what);
    }
    if (!stack)
        return false;
    // The core's answers are false while a named group (the picker's own) is open.
    return undo ? ECUndo::canUndo(stack) : ECUndo::canRedo(stack);
}

// Asks the container again on each call and falls back to the stack stored at construction.
QUndoStack* ColorPickerView::undoStack() const
{
    return m_colorsContainer && m_colorsContainer->undoManager() ? m_colorsContainer->undoManager()
                                                                 : m_undoManager.data();
}

// True means that the name was handled, even if there was no stack and nothing was undone or
// redone.
bool ColorPickerView::performAction(const QString& actionName, QObject*)
{
    if (actionName == QLatin1String("undo")) {
        undo();
        return true;
    }
    if (actionName == QLatin1String("redo")) {
        redo();
        return true;
    }
    return false;
}
