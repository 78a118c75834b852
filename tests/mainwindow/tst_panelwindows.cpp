// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestEnvironment.h"

#include "controls/KTBaseSheet.h"
#include "controls/KTBaseSheetWindow.h"
#include "core/support/ECPreferenceController.h"
#include "mainwindow/MainWindowSplitView.h"
#include "panelkit/ContainerViewRolloverTargetView.h"
#include "panelkit/FloatingWindowContainerView.h"
#include "panelkit/FloatingWindowContainerViewWindow.h"
#include "platform/foundation/RectStrings.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QScreen>

namespace {
// A sheet with a plain content, as a floating panel would open one.
class PlainSheet : public KTBaseSheet {
    Q_OBJECT
public:
    // An empty QWidget has no size hint, so the content gets its 300 x 200 explicitly before the
    // sheet receives it.
    PlainSheet()
    {
        auto* content = new QWidget;
        content->resize(300, 200);
        setContentView(content);
    }
};

// The key comes from MainWindow itself, so the tests write exactly where the window looks for the
// placement of the layers panel.
QString layersKey()
{
    return MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("LayersContentView"));
}
}

// Exercises panels that leave their column, either as a roll-over along the window's right edge or
// in a floating window of their own. Storing placement 5 makes a panel float, and MainWindow then
// builds a FloatingWindowContainerView whose window follows the main state of the document window.
// Which window is main is simulated through a replaceable provider that the tests share, so it is
// reset around each test. Removal often happens in two steps, first out of use and then deleted,
// which is why tests hold QPointers and wait for them to become null.
class TestPanelWindows : public QObject {
    Q_OBJECT
private:
    static void showSized(MainWindow* window)
    {
        window->resize(1400, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // Replaces the lookup of the active window and then makes the tracker look again; without the
    // update nobody would notice the new answer. This spares the tests from depending on real
    // focus changes by the window manager. Null stands for no active window.
    static void makeMain(QWidget* window)
    {
        setActiveWindowProvider([window]() -> QWidget* { return window; });
        WindowActivityTracker::shared().update();
    }
    // Returns the container only when exactly one panel floats, so an unexpected second one shows
    // up as null instead of being picked by chance.
    static FloatingWindowContainerView* floatingLayers(MainWindow* window)
    {
        const QList<FloatingWindowContainerView*> floating = window->floatingContainerViews();
        return floating.size() == 1 ? floating.first() : nullptr;
    }

private slots:
    // QTest runs this pair around each test function and each of its data rows. The provider holds
    // a bare pointer to a window that ends with its test, so it must not survive into the next
    // one.
    void init() { setActiveWindowProvider({}); }
    void cleanup() { setActiveWindowProvider({}); }

    // A panel too large for its column lands along the window's right edge, over the columns,
    // and keeps there while the window changes; the dividers are fixed until it leaves.
    void rolloverTargetAlongTheRightEdge()
    {
        WindowTestEnvironment env;
        // Without animation the target is in its final place as soon as the panel is set, so its
        // geometry can be compared directly.
        env.defaults()->setValue(ECPreferenceController::AnimateGUIKey, false);
        MainWindow* window = env.makeWindow();
        showSized(window);
        ContainerView* column = window->leftTopContainerView();
        QTRY_COMPARE(column->width(), 300);
        QWidget* content = window->centralWidget();
        // The minimum of 420 exceeds the 300 of the column, which is what sends the panel to the
        // window's edge instead of into the column.
        NamedPanel::s_minimum.insert("PathToolsMode", QSize(420, 550));
        QPointer<NamedPanel> panel = new NamedPanel(column, "PathToolsMode");
        column->setCurrentRolloverContentView(panel);
        QPointer<ContainerViewRolloverTargetView> target = column->currentRolloverTargetView();
        QVERIFY(target);
        QCOMPARE(target->parentWidget(), content);
        QCOMPARE(target->geometry(), QRect(content->width() - 420, 0, 420, content->height()));
        QCOMPARE(panel->geometry(), QRect(0, 0, 420, content->height()));
        QVERIFY(target->isVisible());
        QCOMPARE(content->childAt(content->width() - 10, 300) != nullptr, true);
        // A point 10 from the right edge would normally hit the 330 wide right column; finding the
        // target there proves that it is stacked on top.
        QVERIFY(target->isAncestorOf(content->childAt(content->width() - 10, 300)));
        QVERIFY(window->outerSplitView()->isDisabled());
        // Handle 3 lies between the canvas and the right column, underneath the target. It is
        // disabled along with the splitter that owns it.
        QVERIFY(!window->outerSplitView()->handle(3)->isEnabled());

        // Changes to the panel's own column must not move the target, which is placed by the
        // window's content and not by the column.
        column->setContentEdgeInsets(QMargins(0, 10, 0, 0));
        column->resize(280, 500);
        QCOMPARE(target->geometry(), QRect(content->width() - 420, 0, 420, content->height()));
        window->resize(1200, 700);
        QTRY_COMPARE(content->width(), 1200);
        QTRY_COMPARE(target->geometry(), QRect(content->width() - 420, 0, 420, content->height()));
        QCOMPARE(panel->geometry(), QRect(0, 0, 420, content->height()));

        column->setCurrentRolloverContentView(nullptr);
        // The dividers do not come back in the same call that removes the panel, even without
        // animation; they are released later, and then the target and the panel are deleted.
        QVERIFY(window->outerSplitView()->isDisabled());
        QTRY_VERIFY(!window->outerSplitView()->isDisabled());
        QTRY_VERIFY(!target);
        QTRY_VERIFY(!panel);
    }

    // A placement change rebuilds the columns: the roll-over panel leaves with them and the
    // dividers move again; closing the window mid-slide leaves nothing behind.
    void windowTargetGoesWithTheLayout_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("placement change") << false;
        QTest::newRow("window closed mid-slide") << true;
    }
    void windowTargetGoesWithTheLayout()
    {
        QFETCH(bool, closeWindow);
        WindowTestEnvironment env;
        // The closing row needs animation so that the slide is still running when the window goes;
        // the placement row goes without it.
        env.defaults()->setValue(ECPreferenceController::AnimateGUIKey, closeWindow);
        MainWindow* window = env.makeWindow();
        showSized(window);
        ContainerView* column = window->leftTopContainerView();
        QTRY_COMPARE(column->width(), 300);
        NamedPanel::s_minimum.insert("TextToolsMode", QSize(420, 350));
        QPointer<NamedPanel> panel = new NamedPanel(column, "TextToolsMode");
        column->setCurrentRolloverContentView(panel);
        QPointer<ContainerViewRolloverTargetView> target = column->currentRolloverTargetView();
        QVERIFY(target && target->parentWidget() == window->centralWidget());
        if (closeWindow) {
            // Closing deletes the target and the panel before the call returns, so there is no
            // waiting here, unlike in the placement case below.
            env.closeWindow();
            QVERIFY(!target);
            QVERIFY(!panel);
            // Exactly one teardown: the target and the column both deal with the panel while
            // closing, and neither may repeat the other's work.
            QCOMPARE(NamedPanel::s_teardowns.value("TextToolsMode"), 1);
            // Waits past the end of the slide so that a leftover animation step or timer would
            // fire, and crash the test, while it is still running.
            QTest::qWait(ContainerViewRolloverTargetView::animationDuration() + 50);
            return;
        }
        // Moving the layers panel rebuilds the columns. The container lets go of its roll-over
        // panel at once, but the objects themselves are deleted later. The column pointer stays
        // usable because a rebuild keeps the docked containers.
        env.defaults()->setValue(layersKey(), 3);
        QVERIFY(!column->currentRolloverContentView());
        QTRY_VERIFY(!target);
        QTRY_VERIFY(!panel);
        QCOMPARE(NamedPanel::s_teardowns.value("TextToolsMode"), 1);
        QVERIFY(!window->outerSplitView()->isDisabled());
    }

    void defaultCorners_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<QPoint>("origin");
        // A 1920 x 1050 area below a 30-point bar; a 300 x 500 window at (77, 88).
        QTest::newRow("0 left top") << 0 << QPoint(112, 42);
        // The bottom edge is measured from the area's own top: 30 + 1050 - 500 - 12 = 568.
        QTest::newRow("1 left bottom") << 1 << QPoint(112, 30 + 1050 - 500 - 12);
        QTest::newRow("2 right top") << 2 << QPoint(1920 - 300 - 12, 42);
        QTest::newRow("3 right bottom") << 3 << QPoint(1920 - 300 - 12, 30 + 1050 - 500 - 12);
        QTest::newRow("4 tools column") << 4 << QPoint(12, 42);
        // Placements without a corner, and unknown ones, give back the position that was passed
        // in.
        QTest::newRow("6 in the inspector") << 6 << QPoint(77, 88);
        QTest::newRow("unknown") << -1 << QPoint(77, 88);
    }
    void defaultCorners()
    {
        QFETCH(int, placement);
        QFETCH(QPoint, origin);
        QCOMPARE(FloatingWindowContainerView::defaultWindowOrigin(placement, QRect(0, 30, 1920, 1050), QSize(300, 500),
                                                                  QPoint(77, 88)),
                 origin);
    }

    void storedFrames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("used");
        QTest::newRow("on the screen") << "{{200, 150}, {320, 480}}" << true;
        // Starting at -100, a width of 320 leaves 220 on a screen that begins at 0, which is
        // enough to keep the frame.
        QTest::newRow("partly on the screen") << "{{-100, 40}, {320, 480}}" << true;
        QTest::newRow("on an unplugged monitor") << "{{9000, 9000}, {320, 480}}" << false;
        // Only 320 - 310 = 10 points would remain visible, too few to find and grab the window, so
        // the frame is dropped like one on a missing screen.
        QTest::newRow("a sliver at the edge") << "{{-310, 40}, {320, 480}}" << false;
        QTest::newRow("no size") << "{{200, 150}, {0, 0}}" << false;
        QTest::newRow("malformed") << "{{200, 150}, {320}}" << false;
    }
    void storedFrames()
    {
        QFETCH(QString, stored);
        QFETCH(bool, used);
        WindowTestEnvironment env;
        // The key joins a fixed prefix, the name given to the container and the class name of its
        // panel.
        const QString key = "FloatingWindowAutosave_Logo_LayersContentView";
        env.defaults()->setValue(key, stored);
        QWidget document;
        document.resize(600, 560);
        document.show();
        QVERIFY(QTest::qWaitForWindowExposed(&document));
        FloatingWindowContainerView* container = new FloatingWindowContainerView(&document);
        // The order matters: the class names are part of the autosave key and select the default
        // corner, so they and the placement function must be set before the initial position is
        // asked for.
        container->setContainerWindowToObserveForWindowState(&document);
        container->setDefaultSubViewPlacementForClassName(&MainWindow::defaultSubViewPlacementForSubViewClassName);
        container->setContentViewClassNames({ "LayersContentView" });
        // The notice is required for frames that are turned down, including those without a size
        // and those that cannot be read.
        if (!used)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression("is not on any screen; using the default place"));
        container->setInitialWindowPositionForName("Logo");
        QCOMPARE(container->windowPositionAutosaveName(), key);
        FloatingWindowContainerViewWindow* window = container->floatingWindow();
        if (used)
            QCOMPARE(window->geometry(), rectFromString(stored)->toRect());
        else
            QCOMPARE(window->frameGeometry().left(), document.screen()->availableGeometry().left() + 112);
        // The container is torn down while the document window it observes, a local of this test,
        // still exists.
        container->teardown();
    }

    // Without a stored frame a panel's own window opens in its corner of the screen's
    // available area, whatever the document window's size and place: a tools window used to
    // open inside the document window, over its layers list.
    void defaultPlaceIsACornerOfTheScreen_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<int>("left");
        // The stored placement is 5 in these rows, which names no corner. The corner comes from
        // the class's standard placement: 4 for tools gives 12, and 0 for layers gives 112.
        QTest::newRow("tools, document window in the middle") << "ToolsContentView" << false << 12;
        QTest::newRow("tools, maximised document window") << "ToolsContentView" << true << 12;
        QTest::newRow("layers, document window in the middle") << "LayersContentView" << false << 112;
        QTest::newRow("layers, maximised document window") << "LayersContentView" << true << 112;
    }
    void defaultPlaceIsACornerOfTheScreen()
    {
        QFETCH(QString, className);
        QFETCH(bool, maximized);
        QFETCH(int, left);
        WindowTestEnvironment env;
        env.defaults()->setValue(MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className), 5);
        MainWindow* window = env.makeWindow();
        // Expected positions are relative to the real screen's available area, so the test holds
        // on screens of other sizes and with bars at the edges.
        const QRect available = window->screen()->availableGeometry();
        if (maximized) {
            window->setGeometry(available);
            window->showMaximized();
        } else {
            window->setGeometry(available.adjusted(200, 150, -200, -150));
            window->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // A floating window shows only while its document window counts as main, so this has to
        // come before the wait for visibility.
        makeMain(window);
        FloatingWindowContainerView* container = nullptr;
        // Containers are matched by their panel class and not by position in the list, so the test
        // does not rely on the order in which they were built.
        for (FloatingWindowContainerView* candidate : window->floatingContainerViews())
            if (candidate->contentViewClassNames() == QStringList { className })
                container = candidate;
        QVERIFY(container);
        FloatingWindowContainerViewWindow* floating = container->floatingWindow();
        QTRY_VERIFY(floating->isVisible());
        // The outer frame including the title bar is compared, since that is what has to stay
        // clear of the screen's edge.
        QCOMPARE(floating->frameGeometry().topLeft(), available.topLeft() + QPoint(left, 12));
    }

    // Placement 6 has no corner: the window keeps its frame.
    void placementWithoutCornerKeepsTheFrame()
    {
        WindowTestEnvironment env;
        QWidget document;
        FloatingWindowContainerView* container = new FloatingWindowContainerView(&document);
        container->setContainerWindowToObserveForWindowState(&document);
        container->setDefaultSubViewPlacementForClassName(&MainWindow::defaultSubViewPlacementForSubViewClassName);
        container->setContentViewClassNames({ "StylesContentView" });
        // The window is moved to a place of its own first, and nothing is stored for this name, so
        // staying there shows that no default was applied.
        container->floatingWindow()->move(77, 88);
        container->setInitialWindowPositionForName("Logo");
        QCOMPARE(container->floatingWindow()->pos(), QPoint(77, 88));
        container->teardown();
    }

    // Layers in its own window: the base size limits, the title, the remembered frame, and
    // visibility with the document window's main state.
    void layersInItsOwnWindow()
    {
        WindowTestEnvironment env;
        env.defaults()->setValue(layersKey(), 5);
        MainWindow* window = env.makeWindow();
        showSized(window);
        makeMain(window);
        FloatingWindowContainerView* container = floatingLayers(window);
        QVERIFY(container);
        FloatingWindowContainerViewWindow* floating = container->floatingWindow();
        // As a tool window owned by the document window it stays above it, and the container in
        // turn becomes a child of the floating window.
        QCOMPARE(floating->parentWidget(), window);
        QCOMPARE(floating->windowType(), Qt::Tool);
        QCOMPARE(container->parentWidget(), floating);
        QCOMPARE(floating->minimumSize(), QSize(250, 300));
        QCOMPARE(floating->maximumWidth(), 400);
        QVERIFY(floating->width() >= 250 && floating->width() <= 400);
        QCOMPARE(floating->windowTitle(), QString("Layers"));
        QTRY_VERIFY(floating->isVisible());
        QCOMPARE(container->size(), floating->size());
        // Sheets belong on the document window even when the panel asking for one lives elsewhere.
        QCOMPARE(container->windowToDisplaySheets(), window);
        // Untitled documents have a display name too.
        const QString key = "FloatingWindowAutosave_" + env.document()->displayName() + "_LayersContentView";
        QCOMPARE(container->windowPositionAutosaveName(), key);

        floating->move(floating->pos() + QPoint(40, 30));
        // The frame is saved under the key without an explicit call, in response to the move, and
        // may arrive a little later.
        QTRY_COMPARE(rectFromString(env.defaults()->stringValue(key)),
                     std::optional<QRectF>(QRectF(floating->geometry())));
        const QPoint placed = floating->pos();

        // No active window (a window manager's grab while the user drags the floating
        // window, on X11) leaves it where it is; another of our windows becoming main hides it;
        // the floating window itself being active counts as main.
        makeMain(nullptr);
        // Having no main window is not treated as losing the main state; hiding here would make
        // the panel vanish from under the user's drag.
        QVERIFY(floating->isVisible());
        QWidget other;
        other.show();
        makeMain(&other);
        QVERIFY(!floating->isVisible());
        makeMain(window);
        QVERIFY(floating->isVisible());
        // Clicking the panel makes its own window active. If that counted as leaving the document,
        // the panel would hide itself at the first click.
        makeMain(floating);
        QVERIFY(floating->isVisible());
        // Hiding and showing again must not send the window back to its default corner.
        QCOMPARE(floating->pos(), placed);
        // Closed by the user, it comes back the next time its document window becomes main.
        floating->close();
        QVERIFY(!floating->isVisible());
        // Closing only hides the window; the container keeps it for the next time.
        QVERIFY(container->floatingWindow());
        // The detour over another window is needed because the panel returns when the document
        // window becomes main, which takes a real change of the main window.
        makeMain(&other);
        makeMain(window);
        QVERIFY(floating->isVisible());
        // Hidden with its document window.
        window->hide();
        QVERIFY(!floating->isVisible());
    }

    // A floating panel's window is titled with the panel's name, never its class's.
    void floatingWindowsAreTitledByName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::newRow("tools") << "ToolsContentView"
                               << "Tools";
        QTest::newRow("layers") << "LayersContentView"
                                << "Layers";
        QTest::newRow("inspector") << "InspectorContentView"
                                   << "Inspector";
    }
    void floatingWindowsAreTitledByName()
    {
        QFETCH(QString, className);
        QFETCH(QString, title);
        WindowTestEnvironment env;
        env.defaults()->setValue(MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className), 5);
        MainWindow* window = env.makeWindow();
        showSized(window);
        makeMain(window);
        FloatingWindowContainerView* container = nullptr;
        for (FloatingWindowContainerView* candidate : window->floatingContainerViews())
            if (candidate->contentViewClassNames() == QStringList { className })
                container = candidate;
        QVERIFY(container);
        QTRY_VERIFY(container->floatingWindow()->isVisible());
        QCOMPARE(container->floatingWindow()->windowTitle(), title);
    }

    void titleFollowsTheFrontPanel()
    {
        WindowTestEnvironment env;
        // Adds a panel class whose name yields no title. The registry is shared by the whole
        // process, so the entry is taken out again at the end of the test.
        ContainerContentViewRegistry::shared().registerClass(
            "ContentView", [](ContainerView* c) { return new NamedPanel(c, "ContentView"); });
        QWidget document;
        FloatingWindowContainerView* container = new FloatingWindowContainerView(&document);
        container->setContentViewClassNames({ "LayersContentView", "ContentView" });
        FloatingWindowContainerViewWindow* floating = container->floatingWindow();
        QCOMPARE(floating->windowTitle(), QString("Layers"));
        container->setCurrentFrontContentView(container->allContentViews().at(1));
        // A front panel without a title leaves the window's title empty, rather than keeping the
        // previous panel's name or showing the class name.
        QCOMPARE(floating->windowTitle(), QString(""));
        // A roll-over panel with a larger minimum raises the window's limits.
        NamedPanel::s_minimum.insert("Big", QSize(320, 550));
        container->setCurrentRolloverContentView(new NamedPanel(container, "Big"));
        // The minimum rises from the 300 high base to 550, and the window must grow with it at
        // once to stay within its own limits.
        QCOMPARE(floating->minimumSize(), QSize(320, 550));
        QVERIFY(floating->width() >= 320 && floating->height() >= 550);
        container->teardown();
        ContainerContentViewRegistry::shared().unregisterClass("ContentView");
    }

    void sheetOfAFloatingPanelIsModalOnTheDocumentWindow()
    {
        WindowTestEnvironment env;
        env.defaults()->setValue(layersKey(), 5);
        MainWindow* window = env.makeWindow();
        showSized(window);
        FloatingWindowContainerView* container = floatingLayers(window);
        QVERIFY(container);
        BaseContainerContentView* panel = container->currentFrontContentView();
        auto* sheet = KTBaseSheet::create<PlainSheet>();
        // The panel asks its container for the window instead of using its own, which would attach
        // the sheet to the floating tool window.
        sheet->openAsSheetModalForWindow(panel->containerView()->windowToDisplaySheets());
        QVERIFY(sheet->isOpen());
        QCOMPARE(documentWindowOf(sheet->sheet()), window);
        // Window modality blocks the document window that the sheet belongs to and leaves
        // unrelated document windows usable.
        QCOMPARE(sheet->sheet()->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->windowForSheet(), window);
        sheet->close();
    }

    void placementChangeMakesNewWindows()
    {
        WindowTestEnvironment env;
        env.defaults()->setValue(layersKey(), 5);
        MainWindow* window = env.makeWindow();
        showSized(window);
        QPointer<FloatingWindowContainerView> first = floatingLayers(window);
        QPointer<FloatingWindowContainerViewWindow> firstWindow = first->floatingWindow();
        // Only the style presets panel changes placement, yet the layers window is replaced too:
        // floating containers are made anew by a rebuild, whereas docked ones are kept.
        env.defaults()->setValue(
            MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName("StylePresetsContentView"), 5);
        QCOMPARE(window->floatingContainerViews().size(), 2);
        // The old container leaves the list immediately, while it and its window are deleted
        // later, hence the waits that follow.
        QVERIFY(!window->floatingContainerViews().contains(first.data()));
        QTRY_VERIFY(!first);
        QTRY_VERIFY(!firstWindow);
        // Back at placements 0 and 2 both panels are docked again, and no floating container may
        // remain.
        env.defaults()->setValue(layersKey(), 0);
        env.defaults()->setValue(
            MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName("StylePresetsContentView"), 2);
        QVERIFY(window->floatingContainerViews().isEmpty());
    }
};

// PlainSheet also carries Q_OBJECT and lives in an unnamed namespace, so its generated code can
// only be compiled inside this same source file.
QTEST_MAIN(TestPanelWindows)
#include "tst_panelwindows.moc"
