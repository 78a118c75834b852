// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"
#include "controls/ApplicationImages.h"
#include "controls/BeginEndSlider.h"
#include "controls/ButtonBar.h"
#include "controls/ButtonBarItemView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/SliderValueMapper.h"
#include "mainwindow/ModifiersHelpEntryButtonBarView.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/SpinnerView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

namespace {

// Builds the button bar below the canvas and keeps its zoom and render mode controls in step with
// the canvas view. The regular items are made once and kept in a list; updateCanvasButtonBar()
// shows either these or short-lived hint items. A choice in the zoom pop-up or slider goes to the
// canvas view, and canvasViewDidChangeZoomFactor() writes the zoom back into both controls with
// their signals blocked, so the two directions do not feed each other. The controls are made on
// first use and cached until teardownCanvasButtonBar() clears them.
constexpr int kPopUpWidth = 74;
constexpr int kPopUpHeight = 24;

QFont popUpFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

ButtonBarItemPtr iconItem(const QString& identifier, const QString& iconName, const QString& titleKey, QObject* target,
                          const QString& action)
{
    ButtonBarItemPtr item = ButtonBarItem::create(identifier);
    // The application's pixel ratio is the highest among the screens, so the icon is rendered for
    // the sharpest one.
    item->setIcon(ApplicationImages::imageNamed(iconName, QSize(18, 18), Qt::black, qApp->devicePixelRatio()));
    item->setTitle(localized(titleKey));
    item->setTarget(target);
    item->setMouseUpAction(action);
    item->setAlignment(0);
    return item;
}

ButtonBarItemPtr viewItem(const QString& identifier, QWidget* view, const QString& titleKey, int alignment,
                          const QString& nameKey)
{
    // The title key labels the item, the name key gives the view its accessible name and tooltip.
    // An empty key skips its part, as for the spinner's holder, which gets neither.
    ButtonBarItemPtr item = ButtonBarItem::create(identifier);
    item->setCustomView(view);
    if (!titleKey.isEmpty())
        item->setTitle(localized(titleKey));
    // The control itself is what a screen reader and the pointer meet; a title hidden in a
    // narrow bar still names it.
    if (view && !nameKey.isEmpty()) {
        view->setAccessibleName(localized(nameKey));
        view->setToolTip(localized(nameKey));
    }
    item->setAlignment(alignment);
    return item;
}

} // namespace

void MainWindow::initializeCanvasButtonBar()
{
    // A filled list means the items exist already, so a repeated call changes nothing.
    if (!m_canvasButtonBar || !m_canvasButtonBarTopLevelItems.isEmpty())
        return;
    MyDocument* document = myDocument();
    // The spinner sits in a holder: the bar shows its item views, the spinner shows itself
    // only while the canvas rebuilds.
    auto* progressHolder = new QWidget;
    if (SpinnerView* spinner = canvasViewProgressIndicator()) {
        const QSize size = spinner->sizeHint();
        progressHolder->resize(size);
        // This takes the spinner out of the canvas container. From here the holder owns it and
        // deletes it, which is why the teardown only clears the spinner's pointer.
        spinner->setParent(progressHolder);
        spinner->setGeometry(QRect(QPoint(0, 0), size));
    } else {
        progressHolder->resize(16, 16);
    }
    m_canvasButtonBarTopLevelItems = {
        iconItem(QStringLiteral("SnappingSettings"), QStringLiteral("Snapping"), QStringLiteral("_Toolbar_Snapping"),
                 document, QStringLiteral("snapping:")),
        iconItem(QStringLiteral("GridSettings"), QStringLiteral("Grid"), QStringLiteral("_Toolbar_Grid"), document,
                 QStringLiteral("grid:")),
        iconItem(QStringLiteral("LabelsSettings"), QStringLiteral("Labels"), QStringLiteral("_Toolbar_Labels"),
                 document, QStringLiteral("labels:")),
        viewItem(QStringLiteral("ZoomSlider"), zoomSlider(), QString(), 2, QStringLiteral("_Toolbar_Zoom")),
        viewItem(QStringLiteral("Zoom"), zoomPopupButton(), QStringLiteral("_Toolbar_Zoom"), 2,
                 QStringLiteral("_Toolbar_Zoom")),
        viewItem(QStringLiteral("RenderMode"), mainWindowRenderModePopupButton(), QStringLiteral("_Toolbar_RenderMode"),
                 2, QStringLiteral("_Toolbar_RenderMode")),
        viewItem(QStringLiteral("Progress"), progressHolder, QString(), 1, QString()),
    };
    updateCanvasButtonBar();
}

void MainWindow::teardownCanvasButtonBar()
{
    // The pop-ups, the slider and the spinner's holder go with their items, whether or not a
    // bar view holds them now.
    QList<QPointer<QWidget>> views;
    // Each view is noted before its item is torn down, so the deletion below does not depend on
    // what the item still holds. The QPointers turn null for views that are deleted on the way.
    for (const ButtonBarItemPtr& item : std::as_const(m_canvasButtonBarTopLevelItems)) {
        views.append(item->customView());
        item->teardown();
    }
    m_canvasButtonBarTopLevelItems.clear();
    if (m_canvasButtonBar) {
        m_canvasButtonBar->teardown();
        m_canvasButtonBar->deleteLater();
        m_canvasButtonBar = nullptr;
    }
    for (const QPointer<QWidget>& view : std::as_const(views)) {
        if (view)
            view->deleteLater();
    }
    // Without this the getters would hand out controls that are waiting for deletion instead of
    // making new ones.
    m_zoomPopupButton = nullptr;
    m_zoomSlider = nullptr;
    m_renderModePopupButton = nullptr;
    if (m_delayedUpdateCanvasViewProgressIndicatorTimer) {
        m_delayedUpdateCanvasViewProgressIndicatorTimer->stop();
        m_delayedUpdateCanvasViewProgressIndicatorTimer->deleteLater();
        m_delayedUpdateCanvasViewProgressIndicatorTimer = nullptr;
    }
    m_canvasViewProgressIndicator = nullptr;
    // The mapper is deleted by hand. Once it is null, updateZoomSlider() and zoomSliderChanged()
    // return early, and zoomSlider() makes a new one along with the next slider.
    if (m_zoomSliderValueMapper) {
        m_zoomSliderValueMapper->teardown();
        delete m_zoomSliderValueMapper;
        m_zoomSliderValueMapper = nullptr;
    }
}

void MainWindow::updateCanvasButtonBar()
{
    if (!m_canvasButtonBar)
        return;
    // Hints need both a help to display and the preference. In every other case the regular items
    // are set, which is also how finished hints leave the bar.
    if (m_documentCanvasView && m_documentCanvasView->topmostModifiersHelpToDisplay()
        && ECPreferenceController::showHintsForModifiersWhenDragging())
        updateForModifiersHelp();
    else
        m_canvasButtonBar->setItems(m_canvasButtonBarTopLevelItems);
    validateCanvasButtonBar();
}

void MainWindow::updateForModifiersHelp()
{
    if (!m_canvasButtonBar || !m_documentCanvasView)
        return;
    QList<ButtonBarItemPtr> items;
    // Without a help to display the list stays empty and the bar is emptied;
    // updateCanvasButtonBar() checks for one before it calls.
    if (ECDocumentCanvasViewModifiersHelp* help = m_documentCanvasView->topmostModifiersHelpToDisplay()) {
        for (ECDocumentCanvasViewModifiersHelpEntry* entry : help->helpEntries()) {
            auto* view = new ModifiersHelpEntryButtonBarView(entry);
            const int w = view->requiredWidth();
            view->resize(w, 20);
            ButtonBarItemPtr item = ButtonBarItem::create(QStringLiteral("Help %1").arg(entry->number()));
            item->setCustomView(view);
            // Equal limits pin the item to the width its text needs.
            item->setMinWidth(w);
            item->setMaxWidth(w);
            item->setAlignment(1);
            // The view lives as long as its item.
            QObject::connect(item.data(), &QObject::destroyed, view, &QObject::deleteLater);
            items.append(item);
        }
    }
    m_canvasButtonBar->setItemsAndRebuildWithoutDelay(items);
}

void MainWindow::validateCanvasButtonBar()
{
    if (!m_documentCanvasView)
        return;
    ECObjectsContainerLayer* layer = m_documentCanvasView->objectsContainerLayerForObjectsContainer(
        m_documentCanvasView->activeObjectsContainer());
    // With no layer for the active container the items keep the enabled state they had.
    if (!layer)
        return;
    // This walks the regular items even while hints are shown, so the grid item is right when it
    // comes back.
    for (const ButtonBarItemPtr& item : std::as_const(m_canvasButtonBarTopLevelItems)) {
        if (item->identifier() == QLatin1String("GridSettings"))
            item->setEnabled(layer->canDisplaySmartGrid());
    }
}

// --- Zoom

QString MainWindow::zoomTitle(double zoom)
{
    // Rounds to a tenth of a percent: 0.125 becomes 12.5 and shows one decimal, 1.0 becomes 100
    // and shows none, 0.3333 becomes 33.3.
    const double percent = std::round(zoom * 1000.0) / 10.0;
    QLocale locale;
    // A zoom of 10 reads "1000 %", without a thousands separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const bool whole = std::fabs(percent - std::round(percent)) < 1e-9;
    return QStringLiteral("%1 %").arg(locale.toString(percent, 'f', whole ? 0 : 1));
}

QMenu* MainWindow::menuForZoomPopUpButton()
{
    // Made without a parent, so the caller owns the menu; updateZoomPopUpMenu() holds it in a
    // unique_ptr.
    auto* menu = new QMenu;
    QAction* autoItem = menu->addAction(localized(QStringLiteral("_MainWindow_AutoZoomFactor")));
    // As item data, -1 stands for automatic fitting; updateZoomPopUpMenu() and
    // zoomPopUpButtonChanged() both test for this value.
    autoItem->setData(-1);
    // In this array -1 only marks a separator and never becomes item data.
    const double zooms[] = { 0.125, 0.25, 0.5, 0.75, -1, 1.0, -1, 1.5, 2, 2.5, 3, 3.5, 4, 6, 8, 10 };
    menu->addSeparator();
    for (double zoom : zooms) {
        if (zoom < 0) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(zoomTitle(zoom))->setData(zoom);
    }
    return menu;
}

QComboBox* MainWindow::zoomPopupButton()
{
    if (!m_zoomPopupButton) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("zoomPopupButton"));
        combo->setFixedSize(kPopUpWidth, kPopUpHeight);
        combo->setFont(popUpFont());
        combo->setFocusPolicy(Qt::NoFocus);
        // Chosen again, the same item still acts (the auto item switches fitting back on).
        connect(combo, &QComboBox::activated, this, [this, combo]() { zoomPopUpButtonChanged(combo); });
        // Stored before the update, which returns early while the member is null.
        m_zoomPopupButton = combo;
        updateZoomPopUpMenu();
    }
    return m_zoomPopupButton;
}

void MainWindow::updateZoomPopUpMenu()
{
    QComboBox* combo = m_zoomPopupButton;
    if (!combo)
        return;
    // Clearing and refilling moves the current index several times; listeners should not see these
    // steps.
    const QSignalBlocker blocker(combo);
    combo->clear();
    // The menu serves only as a source of texts and factors and is freed on return.
    std::unique_ptr<QMenu> menu(menuForZoomPopUpButton());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            combo->insertSeparator(combo->count());
        else
            combo->addItem(action->text(), action->data());
    }
    if (!m_documentCanvasView)
        return;
    const double zoom = m_documentCanvasView->zoomFactor();
    const bool autoAdjust = m_documentCanvasView->autoAdjustZoomSizeToFitIfViewIsResized();
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (!data.isValid())
            continue; // separator
        const double value = data.toDouble();
        // The auto item comes first in the list, so while fitting is on it is selected even if the
        // zoom also equals a listed factor.
        if (value == -1) {
            if (autoAdjust) {
                combo->setCurrentIndex(i);
                return;
            }
            continue;
        }
        // The zoom is a double; the menu's factors are compared as the floats they are.
        if (float(value) == float(zoom)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // A zoom outside the list gets its own entry at the end: 0.6 adds "60 %" behind a separator.
    // The next rebuild clears it again, so such entries do not pile up.
    combo->insertSeparator(combo->count());
    combo->addItem(zoomTitle(zoom), zoom);
    combo->setCurrentIndex(combo->count() - 1);
}

void MainWindow::zoomPopUpButtonChanged(QObject* sender)
{
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo || !m_documentCanvasView)
        return;
    // A copy, because setting the zoom can lead to a rebuild that clears the combo's items.
    const QVariant data = combo->currentData();
    if (!data.isValid())
        return;
    if (data.toDouble() == -1) {
        m_documentCanvasView->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
        return;
    }
    // Fitting goes off before the zoom is set. The zoom change can refresh the pop-up at once, and
    // with fitting still on that refresh would select the auto item.
    m_documentCanvasView->setAutoAdjustZoomSizeToFitIfViewIsResized(false);
    m_documentCanvasView->setZoomFactor(data.toDouble());
    // A zoom equal to the current one sends no change: the pop-up still shows the choice.
    updateZoomPopUpMenu();
}

BeginEndSlider* MainWindow::zoomSlider()
{
    if (!m_zoomSlider) {
        auto* slider = new BeginEndSlider;
        slider->setObjectName(QStringLiteral("zoomSlider"));
        slider->setFixedSize(60, 20);
        slider->setRange(0, ZoomSliderSteps);
        slider->setFocusPolicy(Qt::NoFocus);
        slider->setBeginTarget(this);
        slider->setBeginAction(QStringLiteral("zoomSliderBegin:"));
        slider->setEndTarget(this);
        slider->setEndAction(QStringLiteral("zoomSliderEnd:"));
        // This fires for each change of value, not only at the end of a drag, so the zoom follows
        // the knob. Code that moves the slider has to block its signals, as updateZoomSlider()
        // does.
        connect(slider, &QSlider::valueChanged, this, [this, slider]() { zoomSliderChanged(slider); });
        m_zoomSlider = slider;
        if (!m_zoomSliderValueMapper) {
            // The zoom range is cut into equal thirds with unequal shares of the slider: the
            // lowest third gets 60 % of the travel, the middle 15 % and the highest 25 %, so low
            // zooms are easier to set precisely. With limits of 1 and 10, for example, d is 9,
            // position 0.6 means zoom 4 and position 0.75 means zoom 7.
            const double m = ECDocumentCanvasView::minimumZoomFactor();
            const double M = ECDocumentCanvasView::maximumZoomFactor();
            const double d = M - m;
            m_zoomSliderValueMapper = new SliderValueMapper;
            m_zoomSliderValueMapper->addSliderRangeFromSliderValue(0, 0.6, m, m + d / 3);
            m_zoomSliderValueMapper->addSliderRangeFromSliderValue(0.6, 0.75, m + d / 3, m + 2 * d / 3);
            m_zoomSliderValueMapper->addSliderRangeFromSliderValue(0.75, 1.0, m + 2 * d / 3, M);
        }
        // Needs both the stored slider and the mapper, so it comes after them.
        updateZoomSlider();
    }
    return m_zoomSlider;
}

void MainWindow::updateZoomSlider()
{
    if (!m_zoomSlider || !m_zoomSliderValueMapper || !m_documentCanvasView)
        return;
    const double position = m_zoomSliderValueMapper->convertValueToSliderValue(m_documentCanvasView->zoomFactor());
    // Otherwise setValue() would call zoomSliderChanged(), which switches fitting off and writes
    // the zoom back rounded to a slider step.
    const QSignalBlocker blocker(m_zoomSlider);
    // The position is clamped first, so a zoom beyond the mapped range rests at an end of the
    // slider.
    m_zoomSlider->setValue(int(std::lround(std::clamp(position, 0.0, 1.0) * ZoomSliderSteps)));
}

void MainWindow::zoomSliderChanged(QObject* sender)
{
    auto* slider = qobject_cast<QSlider*>(sender);
    if (!slider || !m_documentCanvasView || !m_zoomSliderValueMapper)
        return;
    // Moving the slider is a choice of a fixed zoom, so fitting ends, before the new zoom is set
    // as in zoomPopUpButtonChanged().
    m_documentCanvasView->setAutoAdjustZoomSizeToFitIfViewIsResized(false);
    // The cast keeps the fraction when the step is scaled to a position between 0 and 1.
    m_documentCanvasView->setZoomFactor(
        m_zoomSliderValueMapper->convertSliderValueToValue(double(slider->value()) / ZoomSliderSteps));
}

void MainWindow::zoomSliderBegin(QObject*)
{
    // Named as the slider's begin action; together with zoomSliderEnd() it brackets a live zoom
    // for the canvas view.
    if (m_documentCanvasView)
        m_documentCanvasView->willBeginLiveZoom();
}

void MainWindow::zoomSliderEnd(QObject*)
{
    if (m_documentCanvasView)
        m_documentCanvasView->didEndLiveZoom();
}

void MainWindow::canvasViewDidChangeZoomFactor(ECDocumentCanvasView*)
{
    // Both controls are refreshed whichever of them, or whatever else, changed the zoom.
    updateZoomPopUpMenu();
    updateZoomSlider();
}

// --- Render mode

QComboBox* MainWindow::mainWindowRenderModePopupButton()
{
    if (!m_renderModePopupButton) {
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("mainWindowRenderModePopupButton"));
        combo->setFont(popUpFont());
        combo->setFocusPolicy(Qt::NoFocus);
        // The order matters: the index becomes the mode number stored as item data, and
        // toggleRenderMode() relies on 0 and 2.
        const QString keys[]
            = { QStringLiteral("_Toolbar_RenderMode_Full"), QStringLiteral("_Toolbar_RenderMode_PixelAligned"),
                QStringLiteral("_Toolbar_RenderMode_Wireframe") };
        for (int mode = 0; mode < 3; ++mode)
            combo->addItem(localized(keys[mode]), mode);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->adjustSize();
        // Wide enough for the longest translated entry, but never below the common width: a hint
        // of 110 gives 110, one of 60 gives 74.
        combo->setFixedSize(std::max(kPopUpWidth, combo->sizeHint().width()), kPopUpHeight);
        connect(combo, &QComboBox::activated, this, [this, combo]() { setRenderMode(combo); });
        m_renderModePopupButton = combo;
        updateRenderModeButton();
    }
    return m_renderModePopupButton;
}

void MainWindow::updateRenderModeButton()
{
    if (!m_renderModePopupButton || !m_documentCanvasView)
        return;
    const int index = m_renderModePopupButton->findData(m_documentCanvasView->renderingMode());
    // findData() returns -1 for a mode that has no entry; the selection then stays as it is.
    if (index >= 0 && index != m_renderModePopupButton->currentIndex()) {
        const QSignalBlocker blocker(m_renderModePopupButton);
        m_renderModePopupButton->setCurrentIndex(index);
    }
}

void MainWindow::setRenderMode(QObject* sender)
{
    if (MyDocument* document = myDocument())
        document->setRenderMode(sender);
}

void MainWindow::toggleRenderMode(QObject*)
{
    QComboBox* combo = mainWindowRenderModePopupButton();
    if (!combo)
        return;
    // Modes 0 and 1 both go to 2, and 2 goes back to 0, so mode 1 is not restored by toggling
    // twice.
    const int mode = combo->currentData().toInt() == 2 ? 0 : 2;
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(combo->findData(mode));
    }
    // An index set by code does not emit activated(), so the new mode is passed on explicitly.
    setRenderMode(combo);
}
