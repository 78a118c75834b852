// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"

#include "controls/BackgroundView.h"
#include "controls/BaseFloatingWidget.h"
#include "controls/ClipartSelectionKeys.h"
#include "controls/DocumentCommands.h"
#include "controls/StartupWindowPresence.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewCustomExternalLayer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/ContainerViewWidget.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/WindowCloseShortcut.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowControllerBottomBar.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowPointOfInterestWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

// Shows a preset's document in a window of its own, lets the user adjust it through points of
// interest, and hands it over as a new document. open() builds the window, the canvas and the
// preset. Clicks arrive as delegate calls that open popovers, and a chosen clipart comes back
// through didSelectClipartPath(). Starting over swaps in a fresh preset; discarding and creating
// both close the window, which leads to windowWillClose() and a deferred deletion. Throughout, the
// canvas must let go of a document before that document is deleted or given away.
Q_LOGGING_CATEGORY(presetWindow, "emblara.presetwindow")

namespace {

// One observer serves all controllers. It is returned by reference so that setOpenObserver() can
// replace it.
ConfigurableObjectsContainerPresetWindowController::OpenObserver& openObserver()
{
    static ConfigurableObjectsContainerPresetWindowController::OpenObserver observer;
    return observer;
}

} // namespace

// The top-level window: tells its controller when it closes; Return creates the document.
class ConfigurableObjectsContainerPresetWindow : public QWidget {
public:
    explicit ConfigurableObjectsContainerPresetWindow(ConfigurableObjectsContainerPresetWindowController* controller)
        : QWidget(nullptr, Qt::Window)
        , m_controller(controller)
    {
        setObjectName(QStringLiteral("ConfigurableObjectsContainerPresetWindow"));
        // Closing only hides the window; the controller deletes it in teardown(), after the canvas
        // has been detached.
        setAttribute(Qt::WA_DeleteOnClose, false);
        WindowCloseShortcut::install(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        // A close that was refused leaves the window open, so only an accepted one is passed on.
        if (event->isAccepted() && m_controller)
            m_controller->windowWillClose();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Plain windows have no default button of their own.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
            && m_controller) {
            // Covers the main Return key and the keypad's Enter. With a modifier held, the key
            // goes on to QWidget.
            m_controller->createDocument();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QPointer<ConfigurableObjectsContainerPresetWindowController> m_controller;
};

ConfigurableObjectsContainerPresetWindowController::ConfigurableObjectsContainerPresetWindowController(
    const QString& presetClassName, QObject* parent)
    : QObject(parent)
    , m_presetClassName(presetClassName)
{
}

ConfigurableObjectsContainerPresetWindowController::~ConfigurableObjectsContainerPresetWindowController()
{
    teardown();
}

// The result has no parent. Once open() has been called it deletes itself, after the window closes
// or when no preset could be made; if it is never opened, the caller has to delete it.
ConfigurableObjectsContainerPresetWindowController*
ConfigurableObjectsContainerPresetWindowController::initWithPresetClass(const QString& presetClassName)
{
    return new ConfigurableObjectsContainerPresetWindowController(presetClassName);
}

// An empty observer switches the notice off, as open() tests it before the call.
void ConfigurableObjectsContainerPresetWindowController::setOpenObserver(OpenObserver observer)
{
    openObserver() = std::move(observer);
}

void ConfigurableObjectsContainerPresetWindowController::open()
{
    if (m_isOpen)
        return;
    // The observer runs before the window and the preset are made on a first opening, and before
    // m_isOpen is set.
    if (openObserver())
        openObserver()(this);
    if (!m_window)
        windowDidLoad();
    // windowDidLoad() leaves this null when the class name yields no preset.
    if (!m_preset) {
        qCWarning(presetWindow).noquote()
            << "No configurable preset of class" << m_presetClassName << "; nothing opens";
        // The window goes at once, but the controller only when control is back in the event loop,
        // so the opener's pointer stays valid through this call.
        teardown();
        deleteLater();
        return;
    }
    if (QScreen* screen = m_window->screen()) {
        QRect frame = m_window->geometry();
        // Centred in the area the screen leaves to windows, using the width that
        // applyInitialWidth() settled on. A 900 by 700 window in an area of 1920 by 1040 at the
        // origin lands at (510, 170).
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Open, the controller holds itself: the opener drops its pointer right away.
    m_isOpen = true;
    // Reached only once the window is shown, so a failed opening leaves the startup window alone.
    StartupWindowPresence::shared().hideStartupWindow();
}

// The order matters: the canvas must exist before createPreset() gives it a document, and it must
// have both its size and that document before the width and the zoom are worked out.
void ConfigurableObjectsContainerPresetWindowController::windowDidLoad()
{
    m_window = new ConfigurableObjectsContainerPresetWindow(this);
    m_window->setMinimumSize(MinimumWindowWidth, MinimumWindowHeight);
    m_window->resize(DesignedWindowWidth, DesignedWindowHeight);
    m_window->installEventFilter(this);
    createViews();
    layoutViews();
    createPreset();
    // Without a preset neither the timer nor the tint observer is set up; open() sees the null and
    // tears down.
    if (!m_preset)
        return;
    applyInitialWidth();
    m_canvasView->canvasZoomSizeToFit();

    // Qt tells of no live resize: a resize that is not followed by another within the delay
    // stands for its end.
    m_zoomToFitTimer = new QTimer(this);
    m_zoomToFitTimer->setSingleShot(true);
    m_zoomToFitTimer->setInterval(ZoomToFitDelay);
    connect(m_zoomToFitTimer, &QTimer::timeout, this, [this] {
        if (m_canvasView)
            m_canvasView->canvasZoomSizeToFit();
    });
    m_canvasViewContainerView->installEventFilter(this);

    m_tintObserver = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    // The observer hears only of later changes, so the present tint is applied once by hand.
    appearanceChanged();
}

void ConfigurableObjectsContainerPresetWindowController::createViews()
{
    m_backgroundView = new BackgroundView(m_window);
    m_backgroundView->setBackgroundMode(7);
    m_mainContentView = new QWidget;
    m_mainContentView->setObjectName(QStringLiteral("mainContentView"));
    m_backgroundView->addSubview(m_mainContentView);
    m_canvasViewContainerView = new QWidget(m_mainContentView);
    m_canvasViewContainerView->setObjectName(QStringLiteral("canvasViewContainerView"));
    m_canvasView = new ECDocumentCanvasView(m_canvasViewContainerView);
    m_canvasView->setOverlappingObjectsExtendScrollableSize(false);
    // The canvas is for display here: the user changes the document through the points of
    // interest, and the zoom follows the window size.
    m_canvasView->setIsUserEditable(false);
    m_canvasView->setIsUserZoomable(false);
    m_bottomBar = new ConfigurableObjectsContainerPresetWindowControllerBottomBar(m_mainContentView);
    // The lambdas drop the bool that clicked carries, as these methods take an optional QObject*
    // sender instead.
    connect(m_bottomBar->startOverButton(), &QPushButton::clicked, this, [this] { reset(); });
    connect(m_bottomBar->discardButton(), &QPushButton::clicked, this, [this] { discard(); });
    connect(m_bottomBar->createDocumentButton(), &QPushButton::clicked, this, [this] { createDocument(); });
}

void ConfigurableObjectsContainerPresetWindowController::layoutViews()
{
    // The window's event filter is installed before createViews() runs, so a resize could arrive
    // while there is nothing to lay out.
    if (!m_window || !m_backgroundView)
        return;
    const QSize size = m_window->size();
    m_backgroundView->setGeometry(QRect(QPoint(0, 0), size));
    // The backdrop's content view fills it, so the main content view does as well.
    m_mainContentView->setGeometry(QRect(QPoint(0, 0), size));
    // The bar keeps its full height and the canvas gets the rest, or 0 when the window is lower
    // than the bar.
    const int canvasHeight = qMax(0, size.height() - BottomBarHeight);
    m_canvasViewContainerView->setGeometry(0, 0, size.width(), canvasHeight);
    m_canvasView->setGeometry(0, 0, size.width(), canvasHeight);
    m_bottomBar->setGeometry(0, canvasHeight, size.width(), BottomBarHeight);
}

// Serves both the first load and starting over. The new preset is made first and the old one
// deleted last, so the canvas goes from one living document to the other.
void ConfigurableObjectsContainerPresetWindowController::createPreset()
{
    ECBaseConfigurableObjectsContainerPreset* fresh
        = ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(m_presetClassName);
    // Nothing has been changed yet, so if this fails while starting over, the current preset stays
    // in use.
    if (!fresh)
        return;
    // Popovers of the old preset edit it; they go before it does.
    closeOwnWidgets();
    fresh->setDelegate(this);
    if (ECDocument* document = fresh->document()) {
        for (ECObjectsContainer* container : document->objectsContainers()) {
            // Rulers and guides are hidden only for the preview; createDocument() turns them on
            // again. Clipping to the bounds is not undone there.
            container->setShowRulers(false);
            container->setShowRulerGuides(false);
            container->setClipsToBounds(true);
        }
    }
    ECBaseConfigurableObjectsContainerPreset* old = m_preset;
    m_preset = fresh;
    // The stored point belongs to the preset that is being replaced.
    m_lastClickedPointOfInterest = {};
    if (m_canvasView) {
        m_canvasView->setDocument(nullptr);
        m_canvasView->setDocument(fresh->document());
        // Layers for the old preset's points must go before the new ones are added, or both sets
        // would be on the canvas.
        m_canvasView->removeAllCustomExternalLayers();
        fresh->addPointsOfInterestToCanvas(m_canvasView);
    }
    // The canvas has let go of the old document: now it may go with its preset.
    if (old) {
        // With the delegate cleared, the old preset cannot call back into the controller while it
        // is being destroyed.
        old->setDelegate(nullptr);
        delete old;
    }
    if (m_window)
        m_window->setWindowTitle(QStringLiteral("%1 - %2").arg(fresh->categoryName(), fresh->title()));
}

// Gives the window the width at which the canvas has the proportions of the artboards, keeping its
// height. Runs only on the first load, so starting over leaves a size chosen by the user alone.
void ConfigurableObjectsContainerPresetWindowController::applyInitialWidth()
{
    const QRectF canvasFrame = m_canvasView->geometry();
    const QRectF required = m_canvasView->requiredRectOfAllObjectContainerLayersZoomed(false, false, false);
    const QRect windowFrame = m_window->geometry();
    // A preset without artboards has no shape to follow: the designed width stays.
    if (!(required.width() > 0) || !(required.height() > 0) || !(canvasFrame.height() > 0))
        return;
    // Artboards that need 800 by 400 on a canvas 500 high give 800 / 400 * 500 = 1000.
    const float canvasWidth = float(required.width() / required.height()) * float(canvasFrame.height());
    // The negated comparisons above turn away NaN as well as zero; this one stops a ratio too
    // large for a float.
    if (!std::isfinite(canvasWidth))
        return;
    // Whatever the window has beside the canvas is kept. With window and canvas both 900 wide and
    // a wanted canvas of 1000, this gives 900 - 900 + 1000 = 1000. The result is then held between
    // the minimum width and the screen's available width less 24.
    double width = windowFrame.width() - canvasFrame.width() + canvasWidth;
    width = std::max(width, double(m_window->minimumWidth()));
    if (QScreen* screen = m_window->screen())
        width = std::min(width, double(screen->availableGeometry().width() - 24));
    m_window->resize(int(std::lround(width)), windowFrame.height());
    // Qt holds back the resize event of a window that is not shown yet, so the views are laid out
    // by hand; otherwise the zoom that follows would use the old canvas size.
    layoutViews();
}

// Only the preset and its document are replaced; the window keeps its place and size.
void ConfigurableObjectsContainerPresetWindowController::reset(QObject*) { createPreset(); }

// Only closes. The preset and its document are deleted later, when the controller is torn down.
void ConfigurableObjectsContainerPresetWindowController::discard(QObject*)
{
    if (m_window)
        m_window->close();
}

// Does nothing once the window has closed, so a repeated click or Return cannot hand over a second
// document.
void ConfigurableObjectsContainerPresetWindowController::createDocument(QObject*)
{
    if (!m_isOpen || !m_preset || !m_preset->document())
        return;
    // The popovers edit the preset, so they close while it still has its document.
    closeOwnWidgets();
    for (ECObjectsContainer* container : m_preset->document()->objectsContainers()) {
        container->setShowRulers(true);
        container->setShowRulerGuides(true);
    }
    if (m_canvasView) {
        // The canvas is detached before the document changes owner, as this window and its canvas
        // are about to go.
        m_canvasView->removeAllCustomExternalLayers();
        m_canvasView->setDocument(nullptr);
    }
    // From here on the new document owns it; the preset never tears it down.
    ECDocument* core = m_preset->takeDocument();
    // Never saved: closing it must ask.
    DocumentCommands::shared().openNewDocumentWithECDocument(core);
    // The document is opened before the window closes, so it is already there when
    // windowWillClose() asks for the startup window in case there are no documents.
    if (m_window)
        m_window->close();
}

// Takes either a library name as a string or an outline as a painter path. An outline is looked up
// in the clipart library, because the preset is told a name.
void ConfigurableObjectsContainerPresetWindowController::didSelectClipartPath(const QVariant& path)
{
    if (!m_preset)
        return;
    QString identifier = path.typeId() == QMetaType::QString ? path.toString() : QString();
    if (identifier.isEmpty() && path.canConvert<QPainterPath>()) {
        // The picker hands over the outline; the preset wants the piece's library name.
        const QPainterPath outline = path.value<QPainterPath>();
        for (const auto& category : ECClipartManager::sharedManager().categories()) {
            for (const auto& piece : category.pieces) {
                if (piece.path == outline) {
                    identifier = piece.identifier;
                    break;
                }
            }
            // The inner break leaves only the pieces of this category. Stopping here too makes the
            // first match in library order win.
            if (!identifier.isEmpty())
                break;
        }
    }
    // Reached by values of other types and by outlines that match no piece; the preset is not
    // called.
    if (identifier.isEmpty()) {
        qCWarning(presetWindow, "The chosen clipart is not in the library; the icon stays");
        return;
    }
    m_preset->delegateDidSelectClipart(identifier);
}

void ConfigurableObjectsContainerPresetWindowController::appearanceChanged()
{
    // Child widgets take over the window's palette unless they have colours of their own; the bar
    // is also asked to repaint.
    if (m_window)
        m_window->setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    if (m_bottomBar)
        m_bottomBar->update();
}

void ConfigurableObjectsContainerPresetWindowController::
    configurableObjectsContainerPresetPointOfInterestHasBeenClicked(
        ECBaseConfigurableObjectsContainerPreset* preset,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point)
{
    // A call from a preset that has been replaced, or one that comes after closing, is ignored.
    if (!m_isOpen || !preset || preset != m_preset || !m_canvasView)
        return;
    m_lastClickedPointOfInterest = point;
    // Closes any open floating widget, an earlier popover of this window included, before the new
    // one is made.
    BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
    auto* widget
        = BaseFloatingWidget::create<ConfigurableObjectsContainerPresetWindowPointOfInterestWidget>(preset, point);
    m_pointOfInterestWidget = widget;
    widget->showAtCursorPositionInView(m_canvasView);
    // A widget that could not show keeps nobody's hold.
    if (!widget->isOpen())
        widget->deleteLater();
}

void ConfigurableObjectsContainerPresetWindowController::configurableObjectsContainerPresetRequestsClipart(
    ECBaseConfigurableObjectsContainerPreset* preset)
{
    if (!m_isOpen || !preset || preset != m_preset || !m_canvasView)
        return;
    BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
    // Tells the picker where to send the choice: to this object, under a name that stands for
    // didSelectClipartPath().
    const QVariantMap userData {
        { ClipartSelectionKeys::SelectorToSetClipartPathKey, QStringLiteral("didSelectClipartPath:") },
        { ClipartSelectionKeys::ObjectToSetClipartPathKey, QVariant::fromValue<QObject*>(this) },
    };
    auto* widget = BaseFloatingWidget::create<ContainerViewWidget>(
        QStringLiteral("SelectClipartObjectToolsModeContentView"), static_cast<ECDocumentCanvasView*>(nullptr),
        QVariant(userData));
    m_clipartWidget = widget;
    widget->showAtCursorPositionInView(m_canvasView);
    if (!widget->isOpen())
        widget->deleteLater();
}

// Resizing the window lays out the views, which can resize the canvas container, and that in turn
// starts the timer. start() on a running timer begins its delay again, so a drag with many resizes
// zooms once, after the last. Events are only watched and still reach their widgets.
bool ConfigurableObjectsContainerPresetWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        layoutViews();
    } else if (watched == m_canvasViewContainerView && event->type() == QEvent::Resize) {
        if (m_zoomToFitTimer)
            m_zoomToFitTimer->start();
    }
    return QObject::eventFilter(watched, event);
}

// Has to run before the preset is replaced, handed over or deleted, as the popovers refer to it.
void ConfigurableObjectsContainerPresetWindowController::closeOwnWidgets()
{
    if (m_pointOfInterestWidget)
        m_pointOfInterestWidget->close();
    if (m_clipartWidget)
        m_clipartWidget->close();
}

// Reached from the window's close event, whether the user closed it, discarded or created a
// document. The controller is deleted later and not here, because that would destroy the window
// while its own close handler is still running.
void ConfigurableObjectsContainerPresetWindowController::windowWillClose()
{
    // A further close event ends here, so the cleanup and the request for the startup window
    // happen once.
    if (!m_isOpen)
        return;
    closeOwnWidgets();
    m_tintObserver.release();
    if (m_canvasViewContainerView)
        m_canvasViewContainerView->removeEventFilter(this);
    // A zoom still waiting from the last resize is dropped.
    if (m_zoomToFitTimer)
        m_zoomToFitTimer->stop();
    // From here on, delegate calls and createDocument() return at once, though the object lives
    // until the event loop deletes it.
    m_isOpen = false;
    // Once this window is off the screen, so the window manager places the startup window
    // as it would on its own.
    StartupWindowPresence::shared().showStartupWindowLaterWhenNoDocuments();
    // Nothing holds the controller any more.
    deleteLater();
}

// Called by open() when there is no preset and again by the destructor; the flag makes the second
// call do nothing.
void ConfigurableObjectsContainerPresetWindowController::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    closeOwnWidgets();
    m_tintObserver.release();
    // The canvas drops its layers and its document before its own teardown, while the preset that
    // owns the document is still alive.
    if (m_canvasView) {
        m_canvasView->removeAllCustomExternalLayers();
        m_canvasView->setDocument(nullptr);
        m_canvasView->teardown();
    }
    // The window (with the canvas) goes before the preset and the document it showed.
    delete m_window.data();
    // Null when no preset could be made. A document that createDocument() took has left the preset
    // by now and is not affected.
    if (m_preset) {
        m_preset->setDelegate(nullptr);
        delete m_preset;
        m_preset = nullptr;
    }
}
