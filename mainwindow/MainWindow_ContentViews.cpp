// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"
#include "controls/BackgroundView.h"
#include "controls/ButtonBar.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "mainwindow/MainWindowSplitView.h"
#include "mainwindow/MainWindowSplitViewController.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerView.h"
#include "panelkit/FloatingWindowContainerView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/SpinnerView.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Builds the window's nested split views and spreads the panels over them. createContentViews()
// makes whatever is still missing and then calls updateContentViewStructure(), which sorts the
// panel classes by placement, fills the containers, clamps the saved column widths and height
// fractions to the panels' limits and sets the splitter sizes. The edge insets and the canvas
// layout follow last, because they depend on which containers hold panels. Between such passes
// eventFilter() repeats only the parts a resize affects.
const QString kLeftWidthKey = QStringLiteral("mainWindowOuterSplitViewLeftColumnWidth");
const QString kRightWidthKey = QStringLiteral("mainWindowOuterSplitViewRightColumnWidth");
const QString kLeftHeightKey = QStringLiteral("mainWindowLeftSideSplitViewRelativeHeight");
const QString kRightHeightKey = QStringLiteral("mainWindowRightSideSplitViewRelativeHeight");

// Qt accepts widget limits from 0 to QWIDGETSIZE_MAX, so panel limits are brought into that range
// first.
int widgetLimit(int value) { return std::clamp(value, 0, QWIDGETSIZE_MAX); }

// Per dimension the largest minimum and the smallest set maximum of the given containers.
QSize combinedMinimum(const QList<ContainerView*>& containers)
{
    // Width and height are taken separately: 200 x 50 and 150 x 80 give 200 x 80.
    QSize size(0, 0);
    for (ContainerView* container : containers)
        size = size.expandedTo(container->combinedMinimumSizeOfContentViews());
    return size;
}

QSize combinedMaximum(const QList<ContainerView*>& containers)
{
    // Zero means no limit and must not win as the smaller number: 0 with 300 gives 300, 300 with
    // 250 gives 250, and 0 with 0 stays 0.
    auto combine = [](int accumulated, int value) {
        return accumulated == 0 ? value : (value == 0 ? accumulated : std::min(accumulated, value));
    };
    QSize size(0, 0);
    for (ContainerView* container : containers) {
        const QSize max = container->combinedMaximumSizeOfContentViews();
        size = QSize(combine(size.width(), max.width()), combine(size.height(), max.height()));
    }
    return size;
}
}

QList<FloatingWindowContainerView*> MainWindow::floatingContainerViews() const
{
    // Containers deleted in the meantime have left null pointers in the member list; callers get
    // only live ones.
    QList<FloatingWindowContainerView*> containers;
    for (const QPointer<FloatingWindowContainerView>& container : m_floatingContainerViews) {
        if (container)
            containers.append(container);
    }
    return containers;
}

MainWindowSplitView* MainWindow::outerSplitView() const
{
    return m_outerSplitViewController ? m_outerSplitViewController->splitView() : nullptr;
}

void MainWindow::createContentViews()
{
    // Each part is made only if its pointer is null, so a repeated call fills gaps and then runs
    // the structure update again.
    if (!m_backgroundView) {
        m_backgroundView = new BackgroundView;
        // Roll-over targets along the right edge follow its size.
        m_backgroundView->installEventFilter(this);
        setCentralWidget(m_backgroundView);
    }
    if (!m_outerSplitViewController) {
        m_outerSplitViewController = new MainWindowSplitViewController(this);
        auto* layout = new QVBoxLayout(m_backgroundView->viewForSubViews());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The controller makes the split view without a parent; adding it to this layout gives it
        // one.
        layout->addWidget(m_outerSplitViewController->view());
    }
    if (!m_canvasOuterContainerView) {
        m_canvasOuterContainerView = new QWidget;
        m_canvasOuterContainerView->setObjectName(QStringLiteral("canvasOuterContainerView"));
        // With the tools column and two side columns at their least, what a window of the
        // smallest width has left.
        m_canvasOuterContainerView->setMinimumWidth(CanvasMinimumWidth);
        m_canvasOuterContainerView->installEventFilter(this);
    }
    if (!m_documentCanvasView) {
        m_documentCanvasView = new ECDocumentCanvasView(m_canvasOuterContainerView);
        m_documentCanvasView->addDelegate(this);
    }
    if (!m_canvasButtonBar) {
        m_canvasButtonBar = new ButtonBar(m_canvasOuterContainerView);
        m_canvasButtonBar->setDrawsTopSeparator(true);
        m_canvasButtonBar->setBackgroundMode(1);
        // On first use the getter also lays out the canvas container, which gives the new bar its
        // place.
        canvasViewProgressIndicator();
    }
    // The lambda passes on m_documentCanvasView, so the canvas view has to exist before the first
    // container is made.
    auto makeContainer = [this]() {
        auto* container = new ContainerView;
        container->setDocumentCanvasView(m_documentCanvasView);
        container->setContainerWindowToObserveForWindowState(this);
        return container;
    };
    if (!m_leftToolsContainerView)
        m_leftToolsContainerView = makeContainer();
    if (!m_leftSideSplitView) {
        m_leftSideSplitView = new MainWindowSplitView(Qt::Vertical);
        connect(m_leftSideSplitView, &QSplitter::splitterMoved, this,
                [this]() { splitViewDidResizeSubviews(m_leftSideSplitView); });
        m_leftTopContainerView = makeContainer();
        m_leftBottomContainerView = makeContainer();
        m_leftSideSplitView->addWidget(m_leftTopContainerView);
        m_leftSideSplitView->addWidget(m_leftBottomContainerView);
    }
    if (!m_rightSideSplitView) {
        m_rightSideSplitView = new MainWindowSplitView(Qt::Vertical);
        connect(m_rightSideSplitView, &QSplitter::splitterMoved, this,
                [this]() { splitViewDidResizeSubviews(m_rightSideSplitView); });
        m_rightTopContainerView = makeContainer();
        m_rightBottomContainerView = makeContainer();
        m_rightSideSplitView->addWidget(m_rightTopContainerView);
        m_rightSideSplitView->addWidget(m_rightBottomContainerView);
    }
    MainWindowSplitView* outer = outerSplitView();
    // The order added here is a contract: 0 tools, 1 left column, 2 canvas, 3 right column. The
    // stretch factors below and the size list in updateContentViewStructure() go by these
    // positions.
    if (outer->count() == 0) {
        outer->addWidget(m_leftToolsContainerView);
        outer->addWidget(m_leftSideSplitView);
        outer->addWidget(m_canvasOuterContainerView);
        outer->addWidget(m_rightSideSplitView);
        // Only the canvas grows and shrinks with the window; the columns keep their widths.
        outer->setStretchFactor(0, 0);
        outer->setStretchFactor(1, 0);
        outer->setStretchFactor(2, 1);
        outer->setStretchFactor(3, 0);
    }
    updateContentViewStructure();
}

int MainWindow::clampedColumnWidth(int storedWidth, const QList<ContainerView*>& containersWithPanels)
{
    // Each container lowers the width to its maximum, then raises it to its minimum, so the
    // minimum wins if the two conflict. A stored 400 with a maximum of 300 becomes 300, and a
    // second container with a minimum of 320 then makes it 320. A maximum of 0 means none.
    int width = storedWidth;
    for (ContainerView* container : containersWithPanels) {
        const QSize maximum = container->combinedMaximumSizeOfContentViews();
        const QSize minimum = container->combinedMinimumSizeOfContentViews();
        if (maximum.width() > 0 && maximum.width() < width)
            width = maximum.width();
        if (minimum.width() > width)
            width = minimum.width();
    }
    return width;
}

int MainWindow::clampedTopHeight(int columnHeight, double fraction, const QSize& topMinimum, const QSize& bottomMinimum)
{
    // In a column 900 high, a fraction of 0.8 gives the top 720 and the bottom 180; if the bottom
    // needs 240, the top is cut to 660. The bottom's minimum is looked at only when the top
    // already has its own, so the top comes first where space is short.
    int top = int(columnHeight * fraction);
    if (topMinimum.height() > top)
        top = topMinimum.height();
    else if (columnHeight - top < bottomMinimum.height())
        top = columnHeight - bottomMinimum.height();
    return top;
}

void MainWindow::updateContentViewStructure()
{
    if (!m_backgroundView || m_tornDown)
        return;
    // Stays set for the whole pass and is cleared on the last line. An early return added in
    // between would leave it set.
    m_isLayingOut = true;
    ++m_structureUpdateCount;

    // One list for each placement; the placement value is used directly as the index, so it must
    // stay within 0 to 6.
    QList<QStringList> lists(7);
    const QStringList possible = subViewPlacementPossibleClassNames();
    for (const QString& className : possible) {
        const int placement = subViewPlacementForSubViewClassName(className);
        lists[placement].append(className);
        // Remembers where each class was placed in this pass, under its preference key.
        m_lastUsedContainerContentClassPlacements.insert(
            subViewPlacementKeyForPreferencesForSubViewClassName(className), placement);
    }

    // Floating containers are always made anew.
    for (const QPointer<FloatingWindowContainerView>& container : std::as_const(m_floatingContainerViews)) {
        if (container)
            container->teardown();
    }
    m_floatingContainerViews.clear();
    const QString positionName = m_owner ? m_owner->displayName() : QString();
    // Each floating class gets a container, and so a window, of its own.
    for (const QString& className : std::as_const(lists[PlacementFloating])) {
        auto* container = new FloatingWindowContainerView(this);
        container->setBackgroundMode(4);
        container->setDefaultSubViewPlacementForClassName(&MainWindow::defaultSubViewPlacementForSubViewClassName);
        container->setDocument(m_document);
        container->setDocumentCanvasView(m_documentCanvasView);
        container->setContainerWindowToObserveForWindowState(this);
        container->setContentViewClassNames({ className });
        container->setInitialWindowPositionForName(positionName);
        // Comes after the content, the document and the initial position are set, so the window is
        // not judged half prepared.
        container->updateWindowVisibility();
        m_floatingContainerViews.append(container);
    }

    // Empty lists are passed on as well, so a container whose last panel moved elsewhere learns of
    // it.
    m_leftToolsContainerView->setContentViewClassNames(lists[PlacementTools]);
    m_leftTopContainerView->setContentViewClassNames(lists[PlacementLeftTop]);
    m_leftBottomContainerView->setContentViewClassNames(lists[PlacementLeftBottom]);
    m_rightTopContainerView->setContentViewClassNames(lists[PlacementRightTop]);
    m_rightBottomContainerView->setContentViewClassNames(lists[PlacementRightBottom]);
    for (ContainerView* container :
         { m_leftToolsContainerView.data(), m_leftTopContainerView.data(), m_leftBottomContainerView.data(),
           m_rightTopContainerView.data(), m_rightBottomContainerView.data() })
        container->setDocument(m_document);

    UserDefaults* defaults = UserDefaults::standard();
    const bool hasTools = m_leftToolsContainerView->hasContentViews();
    const bool leftShown = m_leftTopContainerView->hasContentViews() || m_leftBottomContainerView->hasContentViews();
    const bool rightShown = m_rightTopContainerView->hasContentViews() || m_rightBottomContainerView->hasContentViews();
    // contains() tells a missing value from a stored one, so a first run gets the default width
    // instead of 0.
    int leftWidth = defaults->contains(kLeftWidthKey) ? defaults->intValue(kLeftWidthKey) : DefaultLeftColumnWidth;
    int rightWidth = defaults->contains(kRightWidthKey) ? defaults->intValue(kRightWidthKey) : DefaultRightColumnWidth;

    QWidget* content = m_backgroundView;
    // Pending layout changes are applied first, or the sizes read below could be out of date.
    if (layout())
        layout()->activate();
    // Before the content has a size, the window's own size stands in for it.
    const int totalWidth = content->width() > 0 ? content->width() : width();
    const int totalHeight = content->height() > 0 ? content->height() : height();

    m_leftToolsContainerView->setVisible(hasTools);
    m_leftToolsContainerView->setFixedWidth(ToolsColumnWidth);

    // The width comes in by reference: the clamped value goes back to the caller, where the canvas
    // width is worked out from it. A hidden column returns early and leaves its width as stored.
    auto layoutColumn = [&](MainWindowSplitView* split, ContainerView* top, ContainerView* bottom, int& columnWidth,
                            bool shown, const QString& fractionKey, double defaultFraction) {
        split->setVisible(shown);
        if (!shown)
            return;
        QList<ContainerView*> withPanels;
        for (ContainerView* container : { top, bottom }) {
            if (container->hasContentViews())
                withPanels.append(container);
        }
        // Empty containers are left out, so their limits cannot affect the width.
        columnWidth = clampedColumnWidth(columnWidth, withPanels);
        // The column's limits come from the containers that hold panels, so a column with
        // only a bottom panel does not shrink to nothing.
        const QSize minimum = combinedMinimum(withPanels);
        const QSize maximum = combinedMaximum(withPanels);
        split->setMinimumWidth(widgetLimit(minimum.width()));
        split->setMinimumHeight(0);
        // A combined maximum of 0 means no limit, and set literally it would squeeze the column to
        // nothing.
        split->setMaximumWidth(maximum.width() > 0 ? widgetLimit(maximum.width()) : QWIDGETSIZE_MAX);
        for (ContainerView* container : { top, bottom }) {
            const bool has = container->hasContentViews();
            container->setVisible(has);
            const QSize min = container->combinedMinimumSizeOfContentViews();
            const QSize max = container->combinedMaximumSizeOfContentViews();
            // A container lower than its panel's minimum scrolls the panel, so the column fits
            // the smallest window; only this much is kept of each.
            container->setMinimumSize(0,
                                      has ? widgetLimit(std::min(min.height(), ScrollingContainerMinimumHeight)) : 0);
            container->setMaximumSize(QWIDGETSIZE_MAX,
                                      has && max.height() > 0 ? widgetLimit(max.height()) : QWIDGETSIZE_MAX);
        }
        if (top->hasContentViews() && bottom->hasContentViews()) {
            const double fraction
                = defaults->contains(fractionKey) ? defaults->doubleValue(fractionKey) : defaultFraction;
            // These are the reduced minimums just set on the containers, not the full ones of the
            // panels, so the loop above has to run first.
            const int topHeight = clampedTopHeight(totalHeight, fraction, top->minimumSize(), bottom->minimumSize());
            split->setSizes({ topHeight, totalHeight - topHeight });
        } else {
            // At most one of the two is shown here and a hidden pane takes no room, so the same
            // height for both works without asking which one it is.
            split->setSizes({ totalHeight, totalHeight });
        }
        // Reads the visibility and limits set above, so it must come after them.
        split->updateHandles();
    };
    layoutColumn(m_leftSideSplitView, m_leftTopContainerView, m_leftBottomContainerView, leftWidth, leftShown,
                 kLeftHeightKey, DefaultLeftRelativeHeight);
    layoutColumn(m_rightSideSplitView, m_rightTopContainerView, m_rightBottomContainerView, rightWidth, rightShown,
                 kRightHeightKey, DefaultRightRelativeHeight);

    const int toolsWidth = hasTools ? ToolsColumnWidth : 0;
    // The canvas gets what the shown columns leave. For example, a total of 1400 with 40 for the
    // tools, 250 on the left and 300 on the right leaves 810; if the columns need more than there
    // is, it is 0 rather than negative.
    const int canvasWidth
        = std::max(0, totalWidth - toolsWidth - (leftShown ? leftWidth : 0) - (rightShown ? rightWidth : 0));
    MainWindowSplitView* outer = outerSplitView();
    outer->setSizes({ toolsWidth, leftShown ? leftWidth : 0, canvasWidth, rightShown ? rightWidth : 0 });
    // Called even though the sizes are set: columns may have been shown, hidden or given new
    // limits, and that decides which dividers move.
    outer->updateHandles();

    updateContentViewEdgeInsets();
    m_isLayingOut = false;
}

int MainWindow::topEdgeInsetForTopToolbarInContentView() const
{
    // The toolbar takes its own area above the central widget, so nothing of the content
    // lies under it.
    if (!m_backgroundView)
        return 0;
    // The inset is the height that the view's contents margins take away: 800 with a contents
    // height of 780 gives 20, and without margins it is 0.
    const QRect contentLayoutRect = m_backgroundView->contentsRect();
    return std::max(0, m_backgroundView->height() - contentLayoutRect.height());
}

void MainWindow::updateContentViewEdgeInsets()
{
    const int inset = topEdgeInsetForTopToolbarInContentView();
    if (m_leftToolsContainerView)
        m_leftToolsContainerView->setContentEdgeInsets(QMargins(0, inset, 0, 0));
    auto insetColumn = [inset](ContainerView* top, ContainerView* bottom) {
        // Only the uppermost shown container of a column touches the window's top, so it alone
        // gets the inset and the other is reset. With no panels in either, both keep what they
        // had.
        if (top->hasContentViews()) {
            top->setContentEdgeInsets(QMargins(0, inset, 0, 0));
            bottom->setContentEdgeInsets(QMargins());
        } else if (bottom->hasContentViews()) {
            top->setContentEdgeInsets(QMargins());
            bottom->setContentEdgeInsets(QMargins(0, inset, 0, 0));
        }
    };
    if (m_leftTopContainerView)
        insetColumn(m_leftTopContainerView, m_leftBottomContainerView);
    if (m_rightTopContainerView)
        insetColumn(m_rightTopContainerView, m_rightBottomContainerView);
    layoutCanvasOuterContainerView();
}

// Places the canvas view and the button bar by hand, as their container has no layout. The bar is
// pinned to the bottom edge and the canvas fills the rest below the inset. Either may still be
// missing, since this also runs while the views are being made.
void MainWindow::layoutCanvasOuterContainerView()
{
    if (!m_canvasOuterContainerView)
        return;
    const int inset = topEdgeInsetForTopToolbarInContentView();
    const int w = m_canvasOuterContainerView->width();
    const int h = m_canvasOuterContainerView->height();
    // In a container lower than the bar the difference is negative; the canvas then gets height 0.
    if (m_documentCanvasView)
        m_documentCanvasView->setGeometry(0, inset, w, std::max(0, h - CanvasButtonBarHeight - inset));
    if (m_canvasButtonBar)
        m_canvasButtonBar->setGeometry(0, h - CanvasButtonBarHeight, w, CanvasButtonBarHeight);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A filter runs before the watched object handles the event. The two content views already
    // have their new size by then, but the toolbar has yet to arrange its items, so its title is
    // laid out on a later turn of the event loop.
    if (watched == m_canvasOuterContainerView && event->type() == QEvent::Resize)
        layoutCanvasOuterContainerView();
    else if (watched == m_backgroundView && event->type() == QEvent::Resize)
        layoutWindowRolloverTargetViews();
    else if (watched == m_toolbar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        QTimer::singleShot(0, this, &MainWindow::layoutToolbarTitle);
    // The events are only observed; they still reach the watched object unless the base class
    // stops them.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::updateContentViewForChangedAppearance()
{
    if (m_leftToolsContainerView)
        m_leftToolsContainerView->setBackgroundMode(0);
    if (m_backgroundView)
        m_backgroundView->setBackgroundMode(3);
    // Runs over pointers that may be null, so it can be called before all containers exist.
    for (ContainerView* container : { m_leftTopContainerView.data(), m_leftBottomContainerView.data(),
                                      m_rightTopContainerView.data(), m_rightBottomContainerView.data() }) {
        if (container)
            container->setBackgroundMode(4);
    }
}

BaseContainerContentView* MainWindow::layersContentView() const
{
    // The columns are searched before the floating windows, and the first match wins. The tools
    // column is not searched.
    QList<ContainerView*> containers = { m_leftTopContainerView.data(), m_leftBottomContainerView.data(),
                                         m_rightTopContainerView.data(), m_rightBottomContainerView.data() };
    for (FloatingWindowContainerView* container : floatingContainerViews())
        containers.append(container);
    for (ContainerView* container : std::as_const(containers)) {
        if (!container)
            continue;
        for (BaseContainerContentView* panel : container->allContentViews()) {
            // inherits() compares class names as text and also accepts subclasses, so renaming
            // that class means changing this string too; the compiler would not notice.
            if (panel->inherits("LayersContentView"))
                return panel;
        }
    }
    return nullptr;
}
