// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestEnvironment.h"

#include "mainwindow/MainWindowSplitView.h"
#include "panelkit/FloatingWindowContainerView.h"
#include "platform/foundation/RectStrings.h"

#include <QSplitterHandle>

// Checks how MainWindow arranges its columns, canvas and floating panels, driven by values in the
// preferences. A test builds a WindowTestEnvironment, stores placements or sizes before or after
// makeWindow(), shows the window at 1400 x 800 and reads back panel names, visibility and
// geometry. Stored values decide the first layout, while later changes to a placement key rebuild
// it at once. Splitter geometry settles after the window is shown, so width checks often begin
// with QTRY_COMPARE. The pure sizing functions are tested through tables without showing a window.
class TestMainWindowLayout : public QObject {
    Q_OBJECT
private:
    // The downcast is unchecked, so this works only while the containers under test hold
    // NamedPanel objects. The order of the result is the container's own panel order, which the
    // callers compare exactly.
    static QStringList panelNames(ContainerView* container)
    {
        QStringList names;
        for (BaseContainerContentView* panel : container->allContentViews())
            names << static_cast<NamedPanel*>(panel)->className();
        return names;
    }
    // Resizing comes before show() so that the first visible layout already works with a width of
    // 1400, and waiting for exposure lets the pending layout events run before a test reads any
    // geometry.
    static void showSized(MainWindow* window)
    {
        window->resize(1400, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    void firstFrame_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("expected");
        // The uncapped frame is 95% of the screen's width and 85% of its height: 1440 x 0.95 =
        // 1368 and 900 x 0.85 = 765.
        QTest::newRow("1440x900") << QSize(1440, 900) << QSize(1368, 765);
        // The same shares would give 2432 x 1224 here, so both dimensions stop at the upper limit
        // of 1500 x 800.
        QTest::newRow("2560x1440 capped") << QSize(2560, 1440) << QSize(1500, 800);
        // The shares give 608 x 408, and the minimum size wins over them even when it is the
        // larger one.
        QTest::newRow("tiny screen") << QSize(640, 480) << MainWindow::standardMinimumSize();
    }
    void firstFrame()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, expected);
        QCOMPARE(MainWindow::initialFrameSize(screen, MainWindow::standardMinimumSize()), expected);
    }

    void defaultLayout()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        QVERIFY(window);
        // The defaults are written when absent.
        QCOMPARE(env.defaults()->intValue("SubViewPlacement_MainWindow_StylesContentView", -1), 6);
        QCOMPARE(env.defaults()->intValue("SubViewPlacement_MainWindow_ToolsContentView", -1), 4);
        showSized(window);
        // Of the two side columns only the right one starts with more than one panel, and both
        // bottom containers start empty, which is what hides the right bottom one and gives its
        // height to the top one.
        QCOMPARE(panelNames(window->leftToolsContainerView()), QStringList { "ToolsContentView" });
        QCOMPARE(panelNames(window->leftTopContainerView()), QStringList { "LayersContentView" });
        QCOMPARE(panelNames(window->rightTopContainerView()),
                 QStringList({ "InspectorContentView", "StylePresetsContentView" }));
        QVERIFY(panelNames(window->leftBottomContainerView()).isEmpty());
        QVERIFY(panelNames(window->rightBottomContainerView()).isEmpty());
        QVERIFY(window->floatingContainerViews().isEmpty());
        // This waits until the splitter has settled; the widths below belong to the same layout
        // pass and can then be compared directly.
        QTRY_COMPARE(window->leftToolsContainerView()->width(), 94);
        QCOMPARE(window->leftSideSplitView()->width(), 300);
        QCOMPARE(window->rightSideSplitView()->width(), 330);
        QVERIFY(window->rightBottomContainerView()->isHidden());
        QCOMPARE(window->rightTopContainerView()->height(), window->rightSideSplitView()->height());
        // The canvas takes the rest, above its 32-point bar.
        QWidget* outer = window->canvasOuterContainerView();
        // The canvas has no fixed width of its own. The final 3 is one point for each divider
        // between the four columns, so a central widget 1400 wide leaves 1400 - 94 - 300 - 330 - 3
        // = 673.
        QCOMPARE(outer->width(), window->centralWidget()->width() - 94 - 300 - 330 - 3);
        QCOMPARE(window->documentCanvasView()->geometry(), QRect(0, 0, outer->width(), outer->height() - 32));
        QCOMPARE(window->canvasButtonBar()->geometry(), QRect(0, outer->height() - 32, outer->width(), 32));
        // Two panels share the right top container behind a tab strip.
        QVERIFY(window->rightTopContainerView()->selectionView());
    }

    void placementChangeRebuildsOnlyOnRealChange()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showSized(window);
        const int builds = window->contentViewStructureUpdateCount();
        // The guarded pointer turns null if the rebuild deletes the container, so the later
        // comparison also fails when a new container takes its place.
        QPointer<ContainerView> leftTop = window->leftTopContainerView();
        // Placement 0 is where the layers panel already is, so writing it must not count as a
        // change.
        env.defaults()->setValue("SubViewPlacement_MainWindow_LayersContentView", 0);
        QCOMPARE(window->contentViewStructureUpdateCount(), builds);
        // The rebuild runs inside setValue(): the counter and the panel lists are compared right
        // after it without waiting. Placement 3 is the right bottom container.
        env.defaults()->setValue("SubViewPlacement_MainWindow_LayersContentView", 3);
        QCOMPARE(window->contentViewStructureUpdateCount(), builds + 1);
        // Containers are reused; the panel moved.
        QCOMPARE(window->leftTopContainerView(), leftTop.data());
        QVERIFY(panelNames(window->leftTopContainerView()).isEmpty());
        QCOMPARE(panelNames(window->rightBottomContainerView()), QStringList { "LayersContentView" });
        // The layers panel was the left column's only one, so the whole column hides instead of
        // leaving an empty strip.
        QVERIFY(window->leftSideSplitView()->isHidden());
        QTRY_VERIFY(!window->rightBottomContainerView()->isHidden());
        // Repeating the value that is now stored leaves the counter alone, just as repeating the
        // initial one did.
        env.defaults()->setValue("SubViewPlacement_MainWindow_LayersContentView", 3);
        QCOMPARE(window->contentViewStructureUpdateCount(), builds + 1);
    }

    // A missing, out-of-range or unreadable stored placement answers the class's standard one.
    void storedPlacementIsReadOrFallsBack_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("logged");
        QTest::newRow("absent, styles") << "StylesContentView" << QVariant() << int(MainWindow::PlacementInInspector)
                                        << false;
        QTest::newRow("absent, inspector") << "InspectorContentView" << QVariant() << 2 << false;
        QTest::newRow("absent, tools") << "ToolsContentView" << QVariant() << int(MainWindow::PlacementTools) << false;
        // A class without a standard placement of its own is answered with 0, and an absent value
        // is not worth a warning.
        QTest::newRow("absent, unknown class") << "UnknownContentView" << QVariant() << 0 << false;
        QTest::newRow("stored 3") << "LayersContentView" << QVariant(3) << 3 << false;
        QTest::newRow("stored 0") << "StylesContentView" << QVariant(0) << 0 << false;
        // Text that reads as a number in range counts as that number, unlike the text "left"
        // below, which falls back.
        QTest::newRow("stored as text 5") << "StylesContentView" << QVariant(QStringLiteral("5")) << 5 << false;
        // Out-of-range numbers give the class's standard placement and not the nearest valid one:
        // 9 becomes 0 for layers, while 99 becomes the inspector placement for styles.
        QTest::newRow("9") << "LayersContentView" << QVariant(9) << 0 << true;
        QTest::newRow("99") << "StylesContentView" << QVariant(99) << int(MainWindow::PlacementInInspector) << true;
        QTest::newRow("-1") << "InspectorContentView" << QVariant(-1) << 2 << true;
        QTest::newRow("text") << "StylesContentView" << QVariant(QStringLiteral("left"))
                              << int(MainWindow::PlacementInInspector) << true;
    }
    void storedPlacementIsReadOrFallsBack()
    {
        QFETCH(QString, className);
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        QFETCH(bool, logged);
        WindowTestEnvironment env;
        const QString key = MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(className);
        // An invalid QVariant in the table means "nothing stored", so the key is removed first and
        // then written only for rows that carry a value.
        env.defaults()->removeValue(key);
        if (stored.isValid())
            env.defaults()->setValue(key, stored);
        // QTest fails a test whose announced message never arrives, so this also proves that the
        // warning is issued and names the class and the placement used instead.
        if (logged)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(
                    QStringLiteral("Placement .* of %1 is not valid; using %2").arg(className).arg(expected)));
        QCOMPARE(MainWindow::subViewPlacementForSubViewClassName(className), expected);
    }

    void allFloatingLeavesOnlyTheCanvas()
    {
        WindowTestEnvironment env;
        // Placement 5 gives a panel a window of its own. It is stored for each movable class
        // before the window is made, so the very first layout has no docked panels.
        for (const QString& name : MainWindow::subViewPlacementPossibleClassNames())
            env.defaults()->setValue(MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(name), 5);
        MainWindow* window = env.makeWindow();
        showSized(window);
        QVERIFY(window->leftToolsContainerView()->isHidden());
        QVERIFY(window->leftSideSplitView()->isHidden());
        QVERIFY(window->rightSideSplitView()->isHidden());
        QTRY_COMPARE(window->canvasOuterContainerView()->width(), window->centralWidget()->width());
        const QList<FloatingWindowContainerView*> floating = window->floatingContainerViews();
        // Panels are not grouped when they float: five classes give five containers with one panel
        // in each.
        QCOMPARE(floating.size(), 5);
        for (ContainerView* container : floating) {
            QCOMPARE(container->allContentViews().size(), 1);
            QCOMPARE(container->document(), env.document()->document());
            QTRY_VERIFY(container->window()->isVisible());
        }
    }

    void onlyBottomPanelsKeepTheColumnWidth()
    {
        WindowTestEnvironment env;
        // Placement 1 is the left bottom container, so the left column has a panel although its
        // top container is empty.
        env.defaults()->setValue("SubViewPlacement_MainWindow_LayersContentView", 1);
        MainWindow* window = env.makeWindow();
        showSized(window);
        QVERIFY(window->leftTopContainerView()->isHidden());
        // The column's width must not depend on the top container being shown, and the bottom one
        // takes the full height once its neighbour hides.
        QTRY_COMPARE(window->leftSideSplitView()->width(), 300);
        QCOMPARE(window->leftBottomContainerView()->height(), window->leftSideSplitView()->height());
    }

    void clampTable()
    {
        WindowTestEnvironment env;
        // The limits sit in tables shared by the NamedPanel objects. They are filled before the
        // containers create their panels, and the layers maximum of 400 still applies to the
        // window made at the end.
        NamedPanel::s_maximum.insert("LayersContentView", QSize(400, QWIDGETSIZE_MAX));
        NamedPanel::s_minimum.insert("InspectorContentView", QSize(320, 300));
        ContainerView narrow;
        narrow.setContentViewClassNames({ "LayersContentView" });
        ContainerView wide;
        wide.setContentViewClassNames({ "InspectorContentView" });
        QCOMPARE(MainWindow::clampedColumnWidth(1000, { &narrow }), 400);
        QCOMPARE(MainWindow::clampedColumnWidth(200, { &wide }), 320);
        // With no containers to ask there are no limits, and the wanted width comes back
        // unchanged.
        QCOMPARE(MainWindow::clampedColumnWidth(300, {}), 300);
        // The sizes are the minimums of the top and the bottom container. 700 x 0.95 = 665 would
        // leave the bottom only 35, so the top is held to 700 - 200 = 500.
        QCOMPARE(MainWindow::clampedTopHeight(700, 0.95, QSize(250, 300), QSize(250, 200)), 500);
        // 700 x 0.1 = 70 is below the top's own minimum and is raised to 300. The 0.5 in the next
        // line gives 350, which satisfies both minimums and stays.
        QCOMPARE(MainWindow::clampedTopHeight(700, 0.1, QSize(250, 300), QSize(250, 200)), 300);
        QCOMPARE(MainWindow::clampedTopHeight(700, 0.5, QSize(250, 300), QSize(250, 200)), 350);

        // A stored width above the panel's maximum shows the maximum.
        env.defaults()->setValue("mainWindowOuterSplitViewLeftColumnWidth", 1000);
        MainWindow* window = env.makeWindow();
        showSized(window);
        QTRY_COMPARE(window->leftSideSplitView()->width(), 400);
    }

    void sizesSavedOnlyAfterLoadingAndWhileVisible()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        MainWindowSplitView* outer = window->outerSplitView();
        window->resize(1400, 800);
        // Hidden and not loaded: nothing is saved.
        window->splitViewDidResizeSubviews(outer);
        // Being loaded is not enough by itself: the window is still hidden, so the second resize
        // notice must not save anything either.
        window->documentIsDoneLoadingMainWindow();
        window->splitViewDidResizeSubviews(outer);
        QVERIFY(!env.defaults()->contains("mainWindowOuterSplitViewLeftColumnWidth"));
        showSized(window);
        QTRY_COMPARE(window->leftSideSplitView()->width(), 300);
        // Showing the window lays out the columns, but widths that come from the defaults are not
        // written back as if the user had chosen them.
        QVERIFY(!env.defaults()->contains("mainWindowOuterSplitViewLeftColumnWidth"));

        // Dragging the divider right of the left column saves the new width.
        QSplitterHandle* handle = outer->handle(2);
        QVERIFY(handle->isEnabled());
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // The move is built by hand because a splitter handle follows the mouse only while the
        // event reports the left button as held.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 0)),
                         handle->mapToGlobal(QPointF(start + QPoint(40, 0))), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(40, 0));
        QTRY_VERIFY(env.defaults()->contains("mainWindowOuterSplitViewLeftColumnWidth"));
        // A drag of 40 from 300 should end near 340; the looser bound allows for small differences
        // in where the handle was grabbed.
        QVERIFY(window->leftSideSplitView()->width() > 320);
        QCOMPARE(env.defaults()->intValue("mainWindowOuterSplitViewLeftColumnWidth"),
                 window->leftSideSplitView()->width());
        // One drag stores both column widths, including the one that did not change.
        QCOMPARE(env.defaults()->intValue("mainWindowOuterSplitViewRightColumnWidth"), 330);
    }

    void rolloverTargetAlongTheRightEdge()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        showSized(window);
        QWidget* content = window->centralWidget();
        ContainerView* container = window->leftTopContainerView();
        BaseContainerContentView* panel = container->currentFrontContentView();
        // The panel sits in the left column, yet its target covers the right one: 330 is the right
        // column's width, and the target takes the full height of the content.
        QTRY_COMPARE(window->rolloverTargetFrameForContentView(panel),
                     QRect(content->width() - 330, 0, 330, content->height()));
        // The frame is worked out anew on each call, so a larger minimum shows at once. The 420
        // wins over the column's 330 and the target grows to the left, keeping its right edge.
        NamedPanel::s_minimum.insert("LayersContentView", QSize(420, 300));
        QCOMPARE(window->rolloverTargetFrameForContentView(panel),
                 QRect(content->width() - 420, 0, 420, content->height()));
        // Without this the minimum of 420 would still decide the width and hide the case without a
        // right column.
        NamedPanel::s_minimum.clear();
        // Placement 0 moves both panels to the left top container and so empties and hides the
        // right column. The target then becomes 300 wide but stays on the right edge.
        for (const char* name : { "InspectorContentView", "StylePresetsContentView" })
            env.defaults()->setValue(MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(name), 0);
        QVERIFY(window->rightSideSplitView()->isHidden());
        QCOMPARE(window->rolloverTargetFrameForContentView(panel),
                 QRect(content->width() - 300, 0, 300, content->height()));
    }

    void framePerFileName()
    {
        WindowTestEnvironment env;
        MainWindow* window = env.makeWindow();
        window->setGeometry(40, 50, 900, 600);
        window->savePositionsWithFileName("logo.emblara");
        // The key is the file name followed by "MainWindowRect", so each file name keeps its own
        // frame.
        QCOMPARE(rectFromString(env.defaults()->stringValue("logo.emblaraMainWindowRect")),
                 std::optional<QRectF>(QRectF(40, 50, 900, 600)));
        // The window is moved away first; otherwise the comparison below would hold even if
        // restoring did nothing.
        window->setGeometry(10, 10, 800, 560);
        window->restorePositionsWithFileName("logo.emblara");
        QCOMPARE(window->geometry(), QRect(40, 50, 900, 600));

        // An untitled document saves and restores nothing.
        window->savePositionsWithFileName("");
        // With an empty name the key would shrink to the bare suffix, a single entry that all
        // untitled documents would share.
        QVERIFY(!env.defaults()->contains("MainWindowRect"));
        // A malformed or empty frame leaves the window as it is.
        env.defaults()->setValue("broken.emblaraMainWindowRect", "{{1, 2}, {3}}");
        env.defaults()->setValue("empty.emblaraMainWindowRect", "{{0, 0}, {0, 0}}");
        window->restorePositionsWithFileName("broken.emblara");
        window->restorePositionsWithFileName("empty.emblara");
        window->restorePositionsWithFileName("");
        QCOMPARE(window->geometry(), QRect(40, 50, 900, 600));
    }
};

// The test class is declared in a source file, so its generated meta-object code has to be
// included here, after the class, for QTest to find the private slots.
QTEST_MAIN(TestMainWindowLayout)
#include "tst_layout.moc"
