// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/AfterFirstFrame.h"
#include "app/LaunchPhases.h"
#include "app/MainMenu.h"
#include "app/MyDocument.h"
#include "controls/BackgroundView.h"
#include "controls/BaseFloatingWidget.h"
#include "controls/ButtonBar.h"
#include "controls/KTOpenGLCompositionHint.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECWebEngineAvailability.h"
#include "mainwindow/MainWindowSplitView.h"
#include "mainwindow/MainWindowSplitViewController.h"
#include "panelkit/ContainerView.h"
#include "panelkit/FloatingWindowContainerView.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/SpinnerView.h"
#include "platform/toolkit/WindowState.h"
#include "platform/toolkit/WindowUpdateTimer.h"
#include "sheets/EditLabelsSheet.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {
// Posted with an objects container as its object. Every open window receives it, and
// editLabelsRequest() picks out the one window it concerns.
const QString kLabelsEditRequestNotification = QStringLiteral("ECLabelsEditRequestInObjectsContainerNotification");
}

// Sets up only what needs no views: the responder chain, the menu and the update timer. The views
// come later in buildInterface(), so until then the view pointers are null and the methods that
// may run early test them.
MainWindow::MainWindow(Document* owner)
    : m_owner(owner)
{
    // Closing must not delete the window, since other code may still hold it; teardown is left to
    // the destructor or an explicit call.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The canvas draws the document in the background: launch work that waits for the first
    // frame waits for the drawing as well.
    AfterFirstFrame::hold(this);
    // Once the export sheet's SVG preview has started the web engine, a window composed in
    // software stopped repainting what other windows had covered (the sheet's picture stayed
    // in the toolbar and inspector). Composed with OpenGL from the start, as the sheets that
    // show web views are, it repaints as before.
    if (ECWebEngineAvailability::canStart())
        KTOpenGLCompositionHint::apply(this);
    // Must be set before buildInterface(), which reads minimumSize() back as the lower bound of
    // the first frame.
    setMinimumSize(standardMinimumSize());
    // The chain has to exist before the menu is installed, because the menu is handed the chain.
    m_chain = new ResponderChain(this);
    m_chain->setDocument(owner);
    MainMenu::install(this, m_chain);
    m_updateTimer = new WindowUpdateTimer(this);
    if (owner)
        m_updateTimer->watchUndoStack(owner->undoStack());
    connect(m_updateTimer, &WindowUpdateTimer::validationRequested, m_chain, &ResponderChain::validateAll);
    connect(m_updateTimer, &WindowUpdateTimer::updateRequested, this, &MainWindow::updateWindowState);
}

// Runs while the members are still alive; the child widgets are deleted later by the base class.
// After an earlier explicit teardown() this does nothing.
MainWindow::~MainWindow() { teardown(); }

void MainWindow::registerInterface()
{
    // Makes repeated calls harmless: the first registration stays.
    if (InterfaceLibrary::shared().contains(QStringLiteral("MyDocument")))
        return;
    InterfaceLibrary::shared().registerBuilderFor<Document>(QStringLiteral("MyDocument"),
                                                            [](Document* owner) -> QWidget* {
                                                                auto* window = new MainWindow(owner);
                                                                window->buildInterface();
                                                                return window;
                                                            });
}

QSize MainWindow::standardMinimumSize()
{
    // Tall enough for a column's two panel containers above the canvas bar.
    return QSize(760, 450 + 50);
}

// The order matters: scale, raise to the minimum, then cap. A 1440 x 900 screen gives 1368 x 765;
// 2560 x 1440 gives 2432 x 1224, capped to 1500 x 800; 700 x 500 gives 665 x 425, raised to 760 x
// 500 with the standard minimum. As the cap comes last, it would win over a minimum larger than
// 1500 x 800.
QSize MainWindow::initialFrameSize(const QSize& screenSize, const QSize& minimumSize)
{
    int width = int(screenSize.width() * 0.95);
    int height = int(screenSize.height() * 0.85);
    width = std::max(width, minimumSize.width());
    height = std::max(height, minimumSize.height());
    return QSize(std::min(width, 1500), std::min(height, 800));
}

void MainWindow::buildInterface()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the frame is computed from this assumed size and the window is not moved.
    const QSize screenSize = screen ? screen->geometry().size() : QSize(1440, 900);
    resize(initialFrameSize(screenSize, minimumSize()));
    if (screen) {
        QRect frame = geometry();
        // The size comes from the whole screen, but the centre from the available area, so that
        // desktop panels and taskbars do not shift the window off the middle of the free space.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // The defaults are written before this window starts observing placements, and both steps come
    // before the content views are created.
    setStandardSubViewPlacementValuesInPreferences();
    initSubViewPlacementObserving();
    createContentViews();
    initializeCanvasButtonBar();
    initializeInPlaceColorPickerWidgets();

    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    // The observer reports later tint changes only, so the current tint is applied once by hand.
    // This needs the content views created above.
    appearanceChanged();

    m_canvasObservation
        = connect(m_documentCanvasView, &ECDocumentCanvasView::valueChanged, this, &MainWindow::canvasValueChanged);
    m_labelsObservation = NotificationCenter::defaultCenter().addObserver(
        kLabelsEditRequestNotification, nullptr, [this](const Notification& n) { editLabelsRequest(n.object); }, this);
    initializeToolbar();
    initializeTouchBar();
}

void MainWindow::teardown()
{
    if (m_tornDown)
        return;
    // Set before any work, so that a call coming back in during teardown returns at once.
    m_tornDown = true;
    for (const QMetaObject::Connection& connection : std::as_const(m_rolloverTargetConnections))
        disconnect(connection);
    m_rolloverTargetConnections.clear();
    // Cleared before the views are torn down: from here on myDocument() answers null and
    // updateWindowState() reports an unedited document.
    m_owner = nullptr;
    m_document = nullptr;
    teardownSubViewPlacementObserving();
    if (m_delayedUpdateCanvasViewProgressIndicatorTimer)
        m_delayedUpdateCanvasViewProgressIndicatorTimer->stop();
    m_tintObservation.release();
    m_labelsObservation.release();
    if (m_chain)
        m_chain->setDocument(nullptr);
    if (m_documentCanvasView) {
        // Cut before the canvas is torn down, so that values it changes while closing no longer
        // reach canvasValueChanged().
        disconnect(m_canvasObservation);
        m_documentCanvasView->removeDelegate(this);
        m_documentCanvasView->teardown();
    }
    for (ContainerView* container :
         { m_leftToolsContainerView.data(), m_leftTopContainerView.data(), m_leftBottomContainerView.data(),
           m_rightTopContainerView.data(), m_rightBottomContainerView.data() }) {
        if (container)
            container->teardown();
    }
    for (const QPointer<FloatingWindowContainerView>& container : std::as_const(m_floatingContainerViews)) {
        if (container)
            container->teardown();
    }
    m_floatingContainerViews.clear();
    teardownInPlaceColorPickerWidgets();
    teardownCanvasButtonBar();
}

// Null after teardown, and also when the owner is a Document of another class.
MyDocument* MainWindow::myDocument() const { return qobject_cast<MyDocument*>(m_owner.data()); }
Document* MainWindow::windowDocument() const { return myDocument(); }

void MainWindow::setDocument(ECDocument* document)
{
    if (m_document == document)
        return;
    // Stored before it is passed on, so that a view asking the window during its own setDocument()
    // gets the new document. Null is passed on like any other value.
    m_document = document;
    if (m_documentCanvasView)
        m_documentCanvasView->setDocument(document);
    for (ContainerView* container :
         { m_leftToolsContainerView.data(), m_leftTopContainerView.data(), m_leftBottomContainerView.data(),
           m_rightTopContainerView.data(), m_rightBottomContainerView.data() }) {
        if (container)
            container->setDocument(document);
    }
    for (const QPointer<FloatingWindowContainerView>& container : std::as_const(m_floatingContainerViews)) {
        if (container)
            container->setDocument(document);
    }
}

void MainWindow::documentIsDoneLoadingMainWindow()
{
    // Set before validating, so that validation code asking for this flag already sees the window
    // as loaded.
    m_documentHasFullyLoadedAndConfiguredMainWindow = true;
    m_chain->validateAll();
}

void MainWindow::updateWindowState()
{
    // The document keeps the title and its edited mark; the toolbar's title shows both.
    if (m_titleToolbarView) {
        m_titleToolbarView->setDocumentIsDirty(m_owner && m_owner->isDocumentEdited());
        m_titleToolbarView->setWindowIsActive(windowIsInActiveState(this));
    }
    updateTouchBarItemStates();
}

void MainWindow::appearanceChanged()
{
    // Setting the palette also brings a PaletteChange event, on which changeEvent() repaints the
    // background view.
    setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    updateContentViewForChangedAppearance();
}

void MainWindow::canvasZoomSizeToFit()
{
    if (m_documentCanvasView)
        m_documentCanvasView->canvasZoomSizeToFit();
}

void MainWindow::canvasCenter()
{
    if (m_documentCanvasView)
        m_documentCanvasView->canvasCenter();
}

void MainWindow::setAutoAdjustZoomSizeToFitIfViewIsResized(bool flag)
{
    if (m_documentCanvasView)
        m_documentCanvasView->setAutoAdjustZoomSizeToFitIfViewIsResized(flag);
}

bool MainWindow::editLabelsRequest(QObject* objectsContainer)
{
    // With several windows open, only the one whose canvas has this container active goes on. A
    // null container is refused first, as it would otherwise match a canvas without an active one.
    if (!objectsContainer || !m_documentCanvasView
        || objectsContainer != m_documentCanvasView->activeObjectsContainer())
        return false;
    auto* sheet = KTBaseSheet::create<EditLabelsSheet>(m_documentCanvasView->activeObjectsContainer(), m_document);
    sheet->openAsSheetModalForWindow(this);
    return true;
}

void MainWindow::canvasValueChanged(const QString& key)
{
    if (key == QLatin1String("renderingMode")) {
        updateRenderModeButton();
        updateTouchBarItemStates();
    } else if (key == QLatin1String("anyObjectContainerLayerCompositorIsRebuilding")) {
        // Updated at both the start and the end of a rebuild, whereas the steps below belong to
        // the end alone.
        updateCanvasViewProgressIndicator();
        if (!m_documentCanvasView->anyObjectContainerLayerCompositorIsRebuilding()) {
            LaunchPhases::markAfterNextPaint(m_documentCanvasView, "canvas drawn");
            // Counterpart of the hold in the constructor. It waits for one more paint because a
            // finished rebuild is not yet visible on screen.
            AfterFirstFrame::releaseAfterNextPaint(this, m_documentCanvasView);
        }
    } else if (key == QLatin1String("selectedObjects")) {
        m_updateTimer->scheduleUpdate();
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // There is no "will" event for full screen: popovers close on the change itself.
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Compares the full-screen bit alone: going from normal to maximized leaves it at 0 on
        // both sides, so popovers stay open.
        if ((change->oldState() & Qt::WindowFullScreen) != (windowState() & Qt::WindowFullScreen))
            BaseFloatingWidget::closeCurrentlyOpenWidgets();
    } else if (event->type() == QEvent::ActivationChange || event->type() == QEvent::ModifiedChange) {
        // Both changes affect what updateWindowState() shows, the active look and the edited mark.
        // The update is scheduled on the shared timer instead of run inside the event.
        m_updateTimer->scheduleUpdate();
    } else if (event->type() == QEvent::PaletteChange && m_backgroundView) {
        m_backgroundView->update();
    } else if (event->type() == QEvent::WindowTitleChange && m_titleToolbarView) {
        // Qt uses "[*]" as the place of the modified mark, so "Plan[*]" becomes "Plan" here; the
        // toolbar view gets the edited state separately through setDocumentIsDirty().
        m_titleToolbarView->setTitle(QString(windowTitle()).remove(QStringLiteral("[*]")));
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    LaunchPhases::mark("window shown");
    // Floating panels show when this window becomes main (their containers follow that).
    for (FloatingWindowContainerView* container : floatingContainerViews())
        container->updateWindowVisibility();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    // The same call as in showEvent(): no show or hide flag is passed, so each container works out
    // its own visibility.
    for (FloatingWindowContainerView* container : floatingContainerViews())
        container->updateWindowVisibility();
}
