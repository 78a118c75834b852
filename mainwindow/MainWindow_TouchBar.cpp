// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"
#include "controls/ApplicationImages.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/TouchBarSegmentedControl.h"
#include "platform/toolkit/TouchBarStrip.h"
#include "platform/toolkit/TouchBarStripWindow.h"
#include "sheets/PresetsLabSheet.h"

#include <QApplication>
#include <QToolButton>

namespace {

// Builds the main window's touch bar and keeps its items in step with the document and the canvas.
// makeTouchBar creates one bar and gives it a factory that turns an identifier into an item, so
// the strings below link the factory, the bar's item lists and the state updates. A click looks up
// the current document and forwards to it, or opens the presets sheet. updateTouchBarItemState
// sets one item from the undo stack, the selection or the rendering mode; updateTouchBarItemStates
// repeats that for the items the bar holds.
const QString kUndo = QStringLiteral("UndoButton");
const QString kRedo = QStringLiteral("RedoButton");
const QString kDelete = QStringLiteral("DeleteButton");
const QString kGroup = QStringLiteral("GroupButton");
const QString kInstance = QStringLiteral("InstanceButton");
const QString kRenderMode = QStringLiteral("RenderModeButton");
const QString kPresets = QStringLiteral("PresetsButton");

// White symbols on the strip's dark buttons in both looks; grey while disabled.
QIcon stripIcon(const QString& name)
{
    // The grey is white at alpha 90 of 255, about 35 percent, so the strip's own colour shows
    // through a disabled symbol.
    QIcon icon;
    const qreal dpr = qApp->devicePixelRatio();
    icon.addPixmap(ApplicationImages::imageNamed(name, QSize(20, 20), Qt::white, dpr), QIcon::Normal);
    icon.addPixmap(ApplicationImages::imageNamed(name, QSize(20, 20), QColor(255, 255, 255, 90), dpr), QIcon::Disabled);
    return icon;
}

QToolButton* stripButton(const QString& identifier)
{
    auto* button = new QToolButton;
    button->setObjectName(identifier);
    // A click must not take the keyboard focus from the canvas or a text field;
    // touchBarForCustomization also picks a bar by the focused widget.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(20, 20));
    return button;
}

// Tolerates a missing item or an item without a view, and leaves a view alone that already has the
// wanted state.
void setEnabledIfChanged(TouchBarItem* item, bool enabled)
{
    if (item && item->view() && item->view()->isEnabled() != enabled)
        item->view()->setEnabled(enabled);
}

} // namespace

QString MainWindow::touchBarCustomizationIdentifier() { return QStringLiteral("MainWindowTouchBar"); }

QObject* MainWindow::touchBarObject() const { return m_touchBar.data(); }

void MainWindow::initializeTouchBar()
{
    // The bar is made before the strip is restored, and the closing update brings items made by
    // then to the current state.
    makeTouchBar();
    TouchBarStripWindow::restoreFromUserDefaults();
    updateTouchBarItemStates();
}

TouchBar* MainWindow::makeTouchBar()
{
    // Later calls return the first bar, so its factory and its signal connection are set up once.
    if (m_touchBar)
        return m_touchBar;
    auto* bar = new TouchBar(this);
    // The factory captures the window. The bar is the window's child, so the window owns the bar
    // that holds this function.
    bar->setItemFactory([this](TouchBar*, const QString& identifier) -> TouchBarItem* {
        auto* item = new TouchBarItem(identifier);
        if (identifier == kRenderMode) {
            auto* control
                = new TouchBarSegmentedControl({ localized(QStringLiteral("_Toolbar_RenderMode_Full")),
                                                 localized(QStringLiteral("_Toolbar_RenderMode_PixelAligned")),
                                                 localized(QStringLiteral("_Toolbar_RenderMode_Wireframe")) });
            control->setObjectName(identifier);
            control->setSelectedSegmentBezelColor(QColor::fromRgbF(0.25f, 0.5f, 1.0f));
            control->setTarget(this);
            // The action is given as a string, so the compiler does not check it against the
            // window's methods.
            control->setAction(QStringLiteral("setRenderMode:"));
            // The rendering mode serves directly as the segment index, so the order of the three
            // labels above must follow the values of the modes. Without a canvas the control keeps
            // its initial selection.
            if (m_documentCanvasView)
                control->setSelectedSegment(m_documentCanvasView->renderingMode());
            item->setView(control);
            item->setCustomizationLabel(localized(QStringLiteral("_Toolbar_RenderMode")));
            return item;
        }
        // One row for each plain button. An empty image name asks for a text button, and a default
        // QColor leaves the bezel colour invalid, meaning none was chosen.
        struct Entry {
            QString identifier, image, labelKey;
            QColor bezel;
            std::function<void(QObject*)> action;
        };
        const QList<Entry> entries = {
            { kUndo, QStringLiteral("Undo"), QStringLiteral("_Toolbar_Undo"), QColor::fromRgbF(0.15f, 0.15f, 0),
              [this](QObject* s) {
                  // The document is looked up at the click, not when the button is made, so the
                  // button follows a change of document and does nothing without one.
                  if (MyDocument* d = myDocument())
                      d->undo(s);
              } },
            { kRedo, QStringLiteral("Redo"), QStringLiteral("_Toolbar_Redo"), QColor::fromRgbF(0.15f, 0.15f, 0),
              [this](QObject* s) {
                  if (MyDocument* d = myDocument())
                      d->redo(s);
              } },
            { kDelete, QStringLiteral("Delete"), QStringLiteral("_Toolbar_Delete"), QColor::fromRgbF(0.25f, 0, 0),
              [this](QObject* s) {
                  if (MyDocument* d = myDocument())
                      d->delete_(s);
              } },
            { kGroup, QStringLiteral("AddGroup"), QStringLiteral("_Toolbar_Group"), QColor(),
              [this](QObject* s) {
                  if (MyDocument* d = myDocument())
                      d->addGroup(s);
              } },
            { kInstance, QStringLiteral("AddInstance"), QStringLiteral("_Toolbar_Instance"), QColor(),
              [this](QObject* s) {
                  if (MyDocument* d = myDocument())
                      d->addInstance(s);
              } },
            { kPresets, QString(), QStringLiteral("_TouchBar_PresetsButton"), QColor(),
              [this](QObject* s) { openPresetsLab(s); } },
        };
        for (const Entry& entry : entries) {
            if (entry.identifier != identifier)
                continue;
            QToolButton* button = stripButton(identifier);
            // Presets is the row without an image, so it shows its label as text; the others show
            // an icon and carry the label as tool tip.
            if (entry.image.isEmpty())
                button->setText(localized(entry.labelKey));
            else
                button->setIcon(stripIcon(entry.image));
            button->setToolTip(localized(entry.labelKey));
            // The entry lives in a list that ends with this call, while the button can be clicked
            // much later, so the connection needs its own copy of the action.
            const auto action = entry.action;
            connect(button, &QToolButton::clicked, this, [button, action]() { action(button); });
            item->setView(button);
            item->setCustomizationLabel(localized(entry.labelKey));
            item->setBezelColor(entry.bezel);
            // Comes after setView, because the update works on the item's view and would change
            // nothing without one.
            updateTouchBarItemState(item);
            return item;
        }
        // The identifier matched neither the rendering mode nor a row of the table, so the item
        // made at the top is freed here.
        delete item;
        return nullptr;
    });
    // Instance is allowed but not in the default set below, so it appears only when the user adds
    // it.
    bar->setCustomizationAllowedItemIdentifiers(
        { kUndo, kRedo, kDelete, kGroup, kInstance, kRenderMode, kPresets, TouchBar::FixedSpaceSmallIdentifier });
    bar->setDefaultItemIdentifiers({ kUndo, kRedo, TouchBar::FixedSpaceSmallIdentifier, kDelete,
                                     TouchBar::FixedSpaceSmallIdentifier, kGroup, TouchBar::FixedSpaceSmallIdentifier,
                                     kRenderMode, TouchBar::FixedSpaceSmallIdentifier, kPresets });
    bar->setCustomizationIdentifier(touchBarCustomizationIdentifier());
    // A bar shown again after a customization starts from the current state.
    connect(bar, &TouchBar::itemIdentifiersChanged, this, &MainWindow::updateTouchBarItemStates, Qt::QueuedConnection);
    // Stored once the bar is fully set up; until then updateTouchBarItemStates returns early.
    m_touchBar = bar;
    return bar;
}

// Only the items made so far: a bar that no strip shows makes none, and an item made later
// starts from the state of the moment (the factory brings it up to date).
void MainWindow::updateTouchBarItemStates()
{
    if (!m_touchBar)
        return;
    for (TouchBarItem* item : m_touchBar->items())
        updateTouchBarItemState(item);
}

void MainWindow::updateTouchBarItemState(TouchBarItem* item)
{
    if (!item)
        return;
    const QString identifier = item->identifier();
    // Without a document there is no stack, and both buttons are disabled. An identifier that
    // matches no branch, such as a spacer, is left as it is.
    if (identifier == kUndo || identifier == kRedo) {
        MyDocument* document = myDocument();
        QUndoStack* stack = document ? document->undoStack() : nullptr;
        setEnabledIfChanged(item, stack && (identifier == kUndo ? ECUndo::canUndo(stack) : ECUndo::canRedo(stack)));
    } else if (identifier == kDelete || identifier == kGroup || identifier == kInstance || identifier == kPresets) {
        // These four act on the selection, so an empty selection or a missing canvas disables
        // them.
        setEnabledIfChanged(item, m_documentCanvasView && !m_documentCanvasView->selectedObjects().isEmpty());
    } else if (identifier == kRenderMode) {
        auto* control = qobject_cast<TouchBarSegmentedControl*>(item->view());
        // The mode can change elsewhere than in this control; the comparison avoids setting a
        // segment that is already selected.
        if (control && m_documentCanvasView && control->selectedSegment() != m_documentCanvasView->renderingMode())
            control->setSelectedSegment(m_documentCanvasView->renderingMode());
    }
}

void MainWindow::openPresetsLab(QObject*)
{
    if (!m_documentCanvasView)
        return;
    const QList<ECBaseObject*> selection = m_documentCanvasView->selectedObjects();
    // The same condition that disables the button, checked again so that a call from elsewhere
    // opens no sheet for an empty selection.
    if (selection.isEmpty())
        return;
    auto* sheet = KTBaseSheet::create<PresetsLabSheet>(selection);
    sheet->openAsSheetModalForWindow(this);
}

// Picks the bar to customize in order: the one a visible strip shows, then the one found for the
// focused widget, then the window's own, which is null before makeTouchBar has run.
TouchBar* MainWindow::touchBarForCustomization() const
{
    if (TouchBarStripWindow* strip = TouchBarStripWindow::existing();
        strip && strip->isVisible() && strip->strip()->touchBar())
        return strip->strip()->touchBar();
    // The focus widget belongs to the whole application, so one in another window is ignored here.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window()) {
        if (TouchBar* bar = TouchBarStrip::touchBarForWidget(focused))
            return bar;
    }
    return m_touchBar;
}
