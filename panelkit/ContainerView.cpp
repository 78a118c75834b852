// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerView.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/support/ECLogging.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerViewContentViewSelectionView.h"
#include "panelkit/ContainerViewRolloverTargetView.h"
#include "platform/toolkit/WindowActivityTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

// Hosts a set of panels built from class names, shows one of them in front, and passes document,
// canvas and window events on to them all. Events arrive through delegate calls, signals or the
// event filter and fan out through forEachContentView(), which also reaches a roll-over panel.
// Changing the class names rebuilds the panels, picks the first as front and adds a selection
// strip once there are two. Geometry flows from the rectOf... methods through frameDidChange(),
// with a scroll bar for a fixed-height front panel that does not fit. Size queries combine the
// answers of the panels.
ContainerView::ContainerView(QWidget* parent)
    : BackgroundView(parent)
{
}

// Destruction and an explicit teardown() share one path; the flag there makes the second call
// return at once.
ContainerView::~ContainerView() { teardown(); }

void ContainerView::teardown()
{
    if (m_tornDown)
        return;
    // Set before any work, so a call that comes back here from a hook or signal during teardown
    // returns at once.
    m_tornDown = true;
    teardownRolloverContentView();
    setContainerWindowToObserveForWindowState(nullptr);
    m_userDataForContentViews = QVariant();
    if (m_selectionView) {
        // The member is cleared before the strip is torn down, so code reached from that call no
        // longer finds it. deleteLater() lets an event handler of the strip that is still on the
        // stack finish first.
        ContainerViewContentViewSelectionView* strip = m_selectionView;
        m_selectionView = nullptr;
        strip->teardown();
        strip->hide();
        strip->deleteLater();
    }
    // Stops document callbacks before the panels go. The hooks further down therefore already find
    // a null document and canvas.
    if (m_document)
        m_document->removeDelegate(this);
    m_document = nullptr;
    setDocumentCanvasView(nullptr);
    m_contentViewClassNames.clear();
    if (BaseContainerContentView* front = m_currentFrontContentView) {
        // Unlike setCurrentFrontContentView(), this clears the front first and emits no
        // valueChanged, so both removal hooks run while currentFrontContentView() is null.
        m_currentFrontContentView = nullptr;
        front->willRemoveAsFrontView();
        front->didRemoveAsFrontView();
    }
    // The list is copied and the member emptied first, so nothing called from a panel's teardown
    // can reach the panels through the container. The guarded pointers turn null if one teardown
    // deletes another panel.
    const QList<QPointer<BaseContainerContentView>> panels = m_allContentViews;
    m_allContentViews.clear();
    for (const QPointer<BaseContainerContentView>& panel : panels) {
        if (!panel)
            continue;
        panel->teardown();
        panel->hide();
        panel->deleteLater();
    }
    // Comes after the panels' teardown because they read the unit manager through the container
    // and may still need it while letting go.
    if (m_measurementUnitManager) {
        m_measurementUnitManager->teardown();
        delete m_measurementUnitManager;
        m_measurementUnitManager = nullptr;
    }
}

void ContainerView::setDocument(ECDocument* document)
{
    if (m_document == document)
        return;
    // Remembers only whether a manager existed. Going from one document to another replaces the
    // manager but leaves this answer the same, so panels then hear only
    // documentInContainerDidChange() and must fetch the manager again there.
    const bool hadManager = m_measurementUnitManager != nullptr;
    if (m_measurementUnitManager) {
        m_measurementUnitManager->teardown();
        delete m_measurementUnitManager;
        m_measurementUnitManager = nullptr;
    }
    if (m_document)
        m_document->removeDelegate(this);
    // The new document and its manager are both in place before any panel is told, so a hook that
    // reads either one gets the new object.
    m_document = document;
    if (document) {
        document->addDelegate(this);
        m_measurementUnitManager = new ECMeasurementUnitManager(document);
    }
    forEachContentView([](BaseContainerContentView* panel) { panel->documentInContainerDidChange(); });
    const bool hasManager = m_measurementUnitManager != nullptr;
    // True only when going from no document to one, or back. The hook therefore means that a
    // manager appeared or vanished, not that it was exchanged.
    if (hadManager != hasManager)
        forEachContentView(
            [](BaseContainerContentView* panel) { panel->measurementUnitManagerInContainerDidChange(); });
}

void ContainerView::setDocumentCanvasView(ECDocumentCanvasView* canvas)
{
    // Setting the same canvas again must not register a second delegate or connection, which would
    // deliver its events twice.
    if (m_documentCanvasView == canvas)
        return;
    if (m_documentCanvasView) {
        // Both routes from the old canvas are cut, the signal and the delegate, so a canvas that
        // lives on no longer reaches these panels. No panel hook announces the exchange itself.
        disconnect(m_canvasObservation);
        m_documentCanvasView->removeDelegate(this);
    }
    m_documentCanvasView = canvas;
    if (canvas) {
        canvas->addDelegate(this);
        m_canvasObservation
            = connect(canvas, &ECDocumentCanvasView::valueChanged, this, &ContainerView::canvasValueChanged);
    }
}

void ContainerView::setContainerWindowToObserveForWindowState(QWidget* window)
{
    if (m_windowToObserve == window)
        return;
    // These connections go to the shared tracker, not to the window, so they would outlive a
    // change of window and pile up if they were not cut here.
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    if (m_windowToObserve)
        m_windowToObserve->removeEventFilter(this);
    m_windowToObserve = window;
    if (!window)
        return;
    WindowActivityTracker* tracker = &WindowActivityTracker::shared();
    m_windowConnections << connect(tracker, &WindowActivityTracker::windowDidBecomeMain, this,
                                   &ContainerView::windowStateDidChange);
    m_windowConnections << connect(tracker, &WindowActivityTracker::windowDidResignMain, this,
                                   &ContainerView::windowStateDidChange);
    // Records the starting state, so a window that is already full screen does not cause an enter
    // call on its next state change.
    m_windowIsFullScreen = window->isFullScreen();
    window->installEventFilter(this);
}

void ContainerView::windowStateDidChange(QWidget* window)
{
    // The tracker is shared between windows, so its signals can be about another one; only the
    // observed window concerns these panels.
    if (!window || window != m_windowToObserve)
        return;
    forEachContentView([](BaseContainerContentView* panel) { panel->windowStateDidChange(); });
}

bool ContainerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_windowToObserve && event->type() == QEvent::WindowStateChange) {
        const bool fullScreen = m_windowToObserve->isFullScreen();
        // WindowStateChange also arrives for minimizing and maximizing. Comparing with the
        // remembered value lets through just the real switches, one hook call for each.
        if (fullScreen != m_windowIsFullScreen) {
            m_windowIsFullScreen = fullScreen;
            if (fullScreen)
                forEachContentView([](BaseContainerContentView* panel) { panel->windowDidEnterFullScreen(); });
            else
                forEachContentView([](BaseContainerContentView* panel) { panel->windowDidExitFullScreen(); });
        }
    }
    // The event is only watched and goes on to the base class, so the window still handles its own
    // state change.
    return BackgroundView::eventFilter(watched, event);
}

void ContainerView::setContentViewClassNames(const QStringList& classNames)
{
    // The roll-over panel goes first, so that the rebuild starts without one left from the former
    // list.
    removeRolloverContentView();
    m_contentViewClassNames = classNames;
    rebuildAllContentViews();
}

QList<BaseContainerContentView*> ContainerView::allContentViews() const
{
    QList<BaseContainerContentView*> panels;
    for (const QPointer<BaseContainerContentView>& panel : m_allContentViews) {
        if (panel)
            panels.append(panel);
    }
    return panels;
}

QList<BaseContainerContentView*> ContainerView::allContentViewsIncludingRolloverContentView() const
{
    QList<BaseContainerContentView*> panels = allContentViews();
    if (m_currentRolloverContentView)
        panels.append(m_currentRolloverContentView);
    return panels;
}

void ContainerView::forEachContentView(const std::function<void(BaseContainerContentView*)>& call) const
{
    // Over guarded copies: a hook may rebuild the container or delete a panel.
    QList<QPointer<BaseContainerContentView>> panels = m_allContentViews;
    // The roll-over panel is kept outside m_allContentViews, so it has to be added here to receive
    // the same events as the docked panels.
    if (m_currentRolloverContentView)
        panels.append(m_currentRolloverContentView);
    for (const QPointer<BaseContainerContentView>& panel : panels) {
        // Checked just before each call, since an earlier hook in the same round may have deleted
        // this panel or torn it down.
        if (panel && !panel->isTornDown())
            call(panel);
    }
}

void ContainerView::rebuildAllContentViews()
{
    // While this is set, updateForChangedMinimumMaximumCompleteContentSizes() does nothing, so
    // panels that announce sizes during set-up do not trigger a layout each. The single
    // frameDidChange() near the end covers them.
    m_isRebuildingContentViews = true;
    // Takes the front panel out while it is still whole, so its removal hooks run before its
    // teardown.
    setCurrentFrontContentView(nullptr);
    const QList<QPointer<BaseContainerContentView>> old = m_allContentViews;
    m_allContentViews.clear();
    for (const QPointer<BaseContainerContentView>& panel : old) {
        if (!panel)
            continue;
        panel->teardown();
        panel->hide();
        panel->deleteLater();
    }

    ContainerContentViewRegistry& registry = ContainerContentViewRegistry::shared();
    for (const QString& className : std::as_const(m_contentViewClassNames)) {
        if (!registry.contains(className)) {
            ECLogging::logFromObject(
                this, ECLogging::TypeError,
                QStringLiteral("Could not find container view content view for class name %1").arg(className));
            // An unknown name is logged and skipped; the remaining names still get their panels,
            // in list order.
            continue;
        }
        // A refusal is a normal answer, for instance from a panel that does not suit this
        // container, so it is not logged.
        if (!registry.shouldBeAddedToContainerView(className, this))
            continue;
        BaseContainerContentView* panel = registry.create(className, this);
        if (!panel)
            continue;
        // Panels that are not in front stay hidden children of the content view.
        panel->hide();
        panel->setParent(viewForSubViews());
        m_allContentViews.append(panel);
    }
    // Runs after the whole list is built, so createSubviews() of the first panel can already see
    // its siblings. The roll-over panel is passed over because this loop would reach it too.
    forEachContentView([](BaseContainerContentView* panel) {
        if (!panel->isPresentedAsRolloverContentView())
            panel->didAddToContainerView();
    });

    const QList<BaseContainerContentView*> panels = allContentViews();
    if (!panels.isEmpty())
        setCurrentFrontContentView(panels.first());
    // The strip exists only when there is something to choose: one panel gets the full area, while
    // two or more give up SelectionViewHeight at the top.
    if (panels.size() >= 2) {
        if (!m_selectionView) {
            auto* strip = new ContainerViewContentViewSelectionView(rectOfSelectionView(), this, viewForSubViews());
            strip->show();
            m_selectionView = strip;
        }
        m_selectionView->setGeometry(rectOfSelectionView());
        m_selectionView->raise();
        raiseRolloverTargetView();
    } else if (m_selectionView) {
        ContainerViewContentViewSelectionView* strip = m_selectionView;
        m_selectionView = nullptr;
        strip->teardown();
        strip->hide();
        strip->deleteLater();
    }
    if (panels.isEmpty())
        setCurrentFrontContentView(nullptr);
    // Fits the front panel and the strip now that the number of panels, which decides whether the
    // strip takes space, is final.
    frameDidChange();

    emit valueChanged(QStringLiteral("allContentViews"));
    // Cleared after the signal, so size announcements made by its listeners are still held back.
    m_isRebuildingContentViews = false;
}

void ContainerView::setCurrentFrontContentView(BaseContainerContentView* view)
{
    if (m_currentFrontContentView == view)
        return;
    if (BaseContainerContentView* old = m_currentFrontContentView) {
        // The old panel is still the current front during willRemoveAsFrontView() and no longer is
        // during didRemoveAsFrontView(), when it is also hidden. Hooks can rely on that
        // difference.
        old->willRemoveAsFrontView();
        old->hide();
        m_currentFrontContentView = nullptr;
        old->didRemoveAsFrontView();
    }
    m_currentFrontContentView = view;
    if (view) {
        // The geometry is set before willAddAsFrontView(), so the layout done in that hook works
        // with the final size. A null frame means the container has no area yet, and the panel
        // keeps its size until a resize.
        const QRect frame = scrolledFrontContentFrame(view);
        if (!frame.isNull())
            view->setGeometry(frame);
        view->willAddAsFrontView();
        if (view->parentWidget() != viewForSubViews())
            view->setParent(viewForSubViews());
        // Must follow setParent(), because Qt hides a widget when it gets a new parent.
        view->show();
        // The panel just shown may lie above its siblings, so the strip and then the roll-over
        // target are lifted back over it.
        if (m_selectionView)
            m_selectionView->raise();
        raiseRolloverTargetView();
        view->didAddAsFrontView();
    }
    emit valueChanged(QStringLiteral("currentFrontContentView"));
}

void ContainerView::setUserDataForContentViews(const QVariant& userData)
{
    m_userDataForContentViews = userData;
    forEachContentView([](BaseContainerContentView* panel) { panel->userDataChangedInContainerView(); });
}

void ContainerView::setContentEdgeInsets(const QMargins& insets)
{
    if (m_contentEdgeInsets == insets)
        return;
    m_contentEdgeInsets = insets;
    frameDidChange();
}

QSize ContainerView::combinedMinimumSizeOfContentViews() const
{
    QSize combined(0, 0);
    for (BaseContainerContentView* panel : allContentViewsIncludingRolloverContentView()) {
        const QSize size = panel->minimumSize();
        // Width and height are combined separately, so the result may belong to no single panel:
        // 200x300 and 250x100 give 250x300.
        combined = QSize(std::max(combined.width(), size.width()), std::max(combined.height(), size.height()));
    }
    return combined;
}

QSize ContainerView::combinedMaximumSizeOfContentViews() const
{
    // An accumulated 0 counts as unset: the next value replaces it.
    auto combine = [](int accumulated, int value) { return accumulated == 0 ? value : std::min(accumulated, value); };
    QSize combined(0, 0);
    for (BaseContainerContentView* panel : allContentViewsIncludingRolloverContentView()) {
        const QSize size = panel->maximumSize();
        // The tightest limit wins in each direction: heights of 500 and 300 give 0, then 500, then
        // 300. A panel that answers QWIDGETSIZE_MAX does not narrow the others, and with no panels
        // the result stays 0x0.
        combined = QSize(combine(combined.width(), size.width()), combine(combined.height(), size.height()));
    }
    return combined;
}

QSize ContainerView::combinedRequiredHeightForCompleteContentOfContentViewsForWidth(int width) const
{
    QSize combined(0, 0);
    for (BaseContainerContentView* panel : allContentViewsIncludingRolloverContentView()) {
        // Each panel answers for the same offered width, and the tallest answer sets the height.
        // The returned width is the largest reported one and may differ from the argument.
        const QSize size = panel->requiredSizeForCompleteContentForWidth(width);
        combined = QSize(std::max(combined.width(), size.width()), std::max(combined.height(), size.height()));
    }
    return combined;
}

QRect ContainerView::rectOfFrontContentView() const
{
    const int w = width();
    const int h = height();
    // A null rectangle tells callers that there is no area yet; they then leave the panel's
    // geometry alone.
    if (w <= 0 || h <= 0)
        return QRect();
    const QMargins& in = m_contentEdgeInsets;
    if (m_allContentViews.size() < 2)
        return QRect(in.left(), in.top(), w - in.left() - in.right(), h - in.top() - in.bottom());
    // Strip and panel share the area inside the insets. With a height of 400, top and bottom
    // insets of 10 and a strip of height s, the panel starts at 10 + s and is 380 - s high.
    return QRect(in.left(), in.top() + SelectionViewHeight, w - in.left() - in.right(),
                 h - SelectionViewHeight - in.top() - in.bottom());
}

QRect ContainerView::rectOfSelectionView() const
{
    if (m_allContentViews.size() < 2 || width() <= 0 || height() <= 0)
        return QRect();
    const QMargins& in = m_contentEdgeInsets;
    return QRect(in.left(), in.top(), width() - in.left() - in.right(), SelectionViewHeight);
}

QRect ContainerView::rectOfRolloverTargetView() const
{
    const QMargins& in = m_contentEdgeInsets;
    // Covers the strip as well as the front panel, because a roll-over target spans the full area
    // inside the insets.
    return QRect(in.left(), in.top(), width() - in.left() - in.right(), height() - in.top() - in.bottom());
}

QWidget* ContainerView::defaultViewToMakeFirstResponderInWindow() const
{
    // Searches the observed window's whole widget tree rather than using m_documentCanvasView, so
    // the answer is null while no window is observed.
    return m_windowToObserve ? m_windowToObserve->findChild<ECDocumentCanvasView*>() : nullptr;
}

QWidget* ContainerView::windowToDisplaySheets() const { return window(); }

void ContainerView::updateForChangedMinimumMaximumCompleteContentSizes(bool animated)
{
    if (m_isRebuildingContentViews)
        return;
    // Lays out first, so observers that react to the keys below find the front panel already
    // fitted to its new limits.
    frameDidChange();
    // The will/did nesting of the designed announcements: observers hear the innermost first.
    emit valueChanged(animated ? QStringLiteral("combinedRequiredSizeForCompleteContentOfContentViewsAnimated")
                               : QStringLiteral("combinedRequiredSizeForCompleteContentOfContentViews"));
    emit valueChanged(QStringLiteral("combinedMaximumSizeOfContentViews"));
    emit valueChanged(QStringLiteral("combinedMinimumSizeOfContentViews"));
}

void ContainerView::principalBackgroundColorDidChange()
{
    BackgroundView::principalBackgroundColorDidChange();
    // The panels read the colour through the container, so they are told after the base class has
    // handled the change.
    forEachContentView([](BaseContainerContentView* panel) { panel->principalBackgroundColorDidChange(); });
}

QRect ContainerView::scrolledFrontContentFrame(BaseContainerContentView* front)
{
    const QRect frame = rectOfFrontContentView();
    // A null frame gives 0 here against a height of 0, so it does not count as overflow and is
    // returned unchanged.
    const int needed = front && !frame.isNull() ? front->minimumSize().height() : 0;
    // Only a panel of one height (the tools column) cannot fit itself into less: the others
    // scroll their own content.
    const bool overflows = needed > frame.height() && front->maximumSize().height() <= needed
        && !front->isPresentedAsRolloverContentView();
    if (!overflows) {
        if (m_overflowScrollBar) {
            m_overflowScrollBar->hide();
            // If the bar was scrolled, this emits valueChanged and the lambda below re-enters this
            // method once. The value is already 0 by then, so the inner call goes no further.
            m_overflowScrollBar->setValue(0);
        }
        return frame;
    }
    if (!m_overflowScrollBar) {
        m_overflowScrollBar = new QScrollBar(Qt::Vertical, viewForSubViews());
        m_overflowScrollBar->setObjectName(QStringLiteral("overflowScrollBar"));
        // Scrolling runs the frame calculation again, which shifts the panel by the bar's new
        // value. The front panel is looked up on each call because the bar outlives a change of
        // front.
        connect(m_overflowScrollBar, &QScrollBar::valueChanged, this, [this] {
            if (m_currentFrontContentView)
                m_currentFrontContentView->setGeometry(scrolledFrontContentFrame(m_currentFrontContentView));
        });
    }
    QScrollBar* bar = m_overflowScrollBar;
    // The bar takes at most an eighth of the width, but at least 6 if its size hint allows: a
    // frame 240 wide caps it at 30, one 40 wide at 6.
    const int barWidth = std::min(bar->sizeHint().width(), std::max(6, frame.width() / 8));
    // setRange() may clamp the value and would then emit valueChanged, calling this method again
    // in mid-update.
    const QSignalBlocker blocker(bar);
    // The range is the hidden part: a panel of 600 in a frame of 400 scrolls from 0 to 200. If the
    // frame grows to 500, a value of 180 is clamped to 100, and the position returned below uses
    // the clamped value.
    bar->setRange(0, needed - frame.height());
    bar->setPageStep(frame.height());
    bar->setSingleStep(24);
    // QRect::right() is x + width - 1, hence the + 1. For x 0, width 240 and a bar of 14, the bar
    // starts at 226, just where the narrowed panel ends.
    bar->setGeometry(frame.right() + 1 - barWidth, frame.y(), barWidth, frame.height());
    bar->show();
    bar->raise();
    // The panel keeps its height and is clipped by the container; the bar keeps its own column.
    return QRect(frame.x(), frame.y() - bar->value(), frame.width() - barWidth, needed);
}

void ContainerView::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over a panel that does not scroll itself scrolls it in the container.
    if (m_overflowScrollBar && m_overflowScrollBar->isVisible()) {
        // The bar turns the wheel into a new value, and its valueChanged connection then moves the
        // panel.
        QCoreApplication::sendEvent(m_overflowScrollBar, event);
        return;
    }
    BackgroundView::wheelEvent(event);
}

void ContainerView::frameDidChange()
{
    if (m_currentFrontContentView) {
        // Goes through the scrolling variant rather than rectOfFrontContentView(), so a resize
        // also shows, adjusts or hides the overflow bar.
        const QRect frame = scrolledFrontContentFrame(m_currentFrontContentView);
        if (!frame.isNull())
            m_currentFrontContentView->setGeometry(frame);
    }
    // A target the main window placed elsewhere is left alone.
    if (m_currentRolloverTargetView && m_currentRolloverTargetView->parentWidget() == viewForSubViews())
        m_currentRolloverTargetView->setGeometry(rectOfRolloverTargetView());
    if (m_selectionView)
        m_selectionView->setGeometry(rectOfSelectionView());
}

void ContainerView::resizeEvent(QResizeEvent* event)
{
    BackgroundView::resizeEvent(event);
    frameDidChange();
}

void ContainerView::documentDidAddObjectsContainer(ECDocument*, ECObjectsContainer*)
{
    // Adding, removing and reordering containers all arrive at the panels as the same hook that
    // setDocument() uses, so a panel has to re-read the document's structure there.
    forEachContentView([](BaseContainerContentView* panel) { panel->documentInContainerDidChange(); });
}

void ContainerView::documentDidRemoveObjectsContainer(ECDocument*, ECObjectsContainer*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->documentInContainerDidChange(); });
}

void ContainerView::documentDidReorderObjectsContainers(ECDocument*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->documentInContainerDidChange(); });
}

void ContainerView::objectsInObjectsContainer(ECObjectsContainer* container, ECDocument*,
                                              const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects)
{
    // The aspects are passed on unchanged, so a panel can skip work for changes that do not touch
    // what it shows.
    forEachContentView(
        [&](BaseContainerContentView* panel) { panel->objectsDidChange(withChangedObjects, container, aspects); });
}

void ContainerView::selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView*)
{
    // The hook carries no selection; panels ask for the current one through selectedObjects().
    forEachContentView([](BaseContainerContentView* panel) { panel->selectedObjectsDidChange(); });
}

void ContainerView::canvasDidEnterSingleObjectToolMode(ECDocumentCanvasView*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->canvasDidEnterSingleObjectToolsMode(); });
}

void ContainerView::canvasDidExitSingleObjectToolMode(ECDocumentCanvasView*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->canvasDidExitSingleObjectToolsMode(); });
}

void ContainerView::canvasDidEnterFocusMode(ECDocumentCanvasView*, ECObjectsContainer*, const QList<ECBaseObject*>&)
{
    // The container and objects of the focus mode are not handed on; a panel that needs them has
    // to ask the canvas.
    forEachContentView([](BaseContainerContentView* panel) { panel->canvasDidEnterFocusMode(); });
}

void ContainerView::canvasDidExitFocusMode(ECDocumentCanvasView*, ECObjectsContainer*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->canvasDidExitFocusMode(); });
}

void ContainerView::canvasDidChangeRootLevelObjectsForFocusMode(ECDocumentCanvasView*)
{
    forEachContentView([](BaseContainerContentView* panel) { panel->canvasDidChangeRootLevelObjectsForFocusMode(); });
}

void ContainerView::canvasValueChanged(const QString& key)
{
    // The canvas reports many values through one signal, and only this key marks the start or end
    // of a user's change. The new state is read from the canvas, as the signal carries just the
    // key.
    if (key != QLatin1String("userIsCurrentlyModifyingObjects") || !m_documentCanvasView)
        return;
    if (m_documentCanvasView->userIsCurrentlyModifyingObjects())
        forEachContentView([](BaseContainerContentView* panel) { panel->userDidBeginChangingObjects(); });
    else
        forEachContentView([](BaseContainerContentView* panel) { panel->userDidEndChangingObjects(); });
}

ECDocument* ContainerView::document() const { return m_document; }
ECDocumentCanvasView* ContainerView::documentCanvasView() const { return m_documentCanvasView; }
BaseContainerContentView* ContainerView::currentFrontContentView() const { return m_currentFrontContentView; }
ContainerViewContentViewSelectionView* ContainerView::selectionView() const { return m_selectionView; }
