// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPanel.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewContentViewSelectionView.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"
#include "support/TextContrast.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// Tests the container that owns a set of panels: creating them by class name, laying them out with
// a tab strip, combining their sizes and passing events on to them. Most tests set the class
// names, clear the log to drop the hooks caused by the setup, trigger one event and compare the
// whole log, which checks order and absence of extra calls together. The drawing tests instead
// grab the strip and compare pixels, with a replaced active window provider deciding which window
// counts as active. The registry, the activity tracker and the appearance helper are shared by the
// process, so tests that change them put them back.
class TestContainerView : public QObject {
    Q_OBJECT
private:
    QStringList log;

    // The index counts the panels that were really created, not the requested names. For {
    // "Missing", "A", "Refusing", "B" } index 1 is therefore "B". The cast holds because every
    // factory and every panel used here is a RecordingPanel.
    RecordingPanel* panel(ContainerView& container, int index)
    {
        return static_cast<RecordingPanel*>(container.allContentViews().at(index));
    }

private slots:
    void initTestCase() { registerRecordingPanels(&log); }
    void init() { log.clear(); }

    void createsPanelsByName()
    {
        ContainerView container;
        container.resize(300, 500);
        // The expected warning has to be announced before the call that prints it. QTest also
        // fails the test if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             "ContainerView: Could not find container view content view for class name Missing");
        // An unknown name and a refusing panel are both skipped without stopping the rest, so two
        // panels remain in the order of their names.
        container.setContentViewClassNames({ "Missing", "A", "Refusing", "B" });
        QCOMPARE(container.allContentViews().size(), 2);
        QCOMPARE(panel(container, 0)->name(), QString("A"));
        QCOMPARE(panel(container, 1)->name(), QString("B"));
        QCOMPARE(container.currentFrontContentView(), panel(container, 0));
        // The container is never shown, so isVisible() would be false for both panels.
        // isVisibleTo() asks whether the panel would be visible if the container were.
        QVERIFY(panel(container, 0)->isVisibleTo(&container));
        QVERIFY(!panel(container, 1)->isVisibleTo(&container));
        QVERIFY(container.selectionView());
        // With two panels the strip takes the top 32 pixels and the front panel gets the remaining
        // 500 - 32 = 468.
        QCOMPARE(container.selectionView()->geometry(), QRect(0, 0, 300, 32));
        QCOMPARE(panel(container, 0)->geometry(), QRect(0, 32, 300, 468));
        // Subviews are built for every panel when it is added, including "B", which is not in
        // front.
        QCOMPARE(log.filter("createSubviews"), QStringList({ "A:createSubviews", "B:createSubviews" }));

        QPointer<RecordingPanel> oldA = panel(container, 0);
        // "A" is in the old and the new list, yet the old panel is torn down and a fresh one is
        // made; panels are not reused by name.
        container.setContentViewClassNames({ "A" });
        QCOMPARE(container.allContentViews().size(), 1);
        // A single panel needs no strip, so it gets the full height of 500 further down.
        QVERIFY(!container.selectionView());
        QVERIFY(oldA->isTornDown());
        QCOMPARE(panel(container, 0)->geometry(), QRect(0, 0, 300, 500));
        // Teardown is immediate but deletion is deferred, hence the wait.
        QTRY_VERIFY(!oldA);

        container.setContentViewClassNames({});
        QVERIFY(!container.currentFrontContentView());
    }

    void fansEventsOutWithRolloverLast_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("hook");
        // The number selects the case in the switch of the test function, and the string is the
        // hook that this event must cause. Keep the two in step when adding a row.
        QTest::newRow("selection") << 0 << "selectedObjectsDidChange";
        QTest::newRow("objects") << 1 << "objectsDidChange";
        QTest::newRow("container added") << 2 << "documentInContainerDidChange";
        QTest::newRow("tool mode") << 3 << "canvasDidEnterSingleObjectToolsMode";
        QTest::newRow("focus exit") << 4 << "canvasDidExitFocusMode";
        QTest::newRow("user data") << 5 << "userDataChangedInContainerView";
        QTest::newRow("modifying") << 6 << "userDidBeginChangingObjects";
        QTest::newRow("background") << 7 << "principalBackgroundColorDidChange";
    }
    void fansEventsOutWithRolloverLast()
    {
        QFETCH(int, event);
        QFETCH(QString, hook);
        ECDocument document;
        ECDocumentCanvasView canvas;
        // The canvas has its document before the container observes it, and the container is
        // declared last, so it is destroyed before both of them.
        canvas.setDocument(&document);
        ContainerView container;
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ "A", "B" });
        // The rollover panel is not one of the named panels. It is set on its own, and the
        // container must tell it after all the others.
        container.setCurrentRolloverContentView(new RecordingPanel(&container, "R", &log));
        log.clear();
        switch (event) {
        case 0:
            container.selectedObjectsDidChangeInDocumentCanvasView(&canvas);
            break;
        case 1:
            // The missing container and the empty object list do no harm, as the recording panels
            // ignore the arguments.
            container.objectsInObjectsContainer(nullptr, &document, {}, ECAllChangeAspects);
            break;
        case 2:
            container.documentDidAddObjectsContainer(&document, nullptr);
            break;
        case 3:
            container.canvasDidEnterSingleObjectToolMode(&canvas);
            break;
        case 4:
            container.canvasDidExitFocusMode(&canvas, nullptr);
            break;
        case 5:
            // The value is of no importance to the check; only the hook is logged, not the data.
            container.setUserDataForContentViews(42);
            break;
        case 6:
            // This event enters through the canvas and not by a direct call on the container, so
            // it needs the connection made by setDocumentCanvasView().
            canvas.setUserIsCurrentlyModifyingObjects(true);
            break;
        case 7:
            container.principalBackgroundColorDidChange();
            break;
        }
        // Comparing the whole log proves three things at once: each panel hears the event once,
        // the rollover panel comes last, and no other hook fires.
        QCOMPARE(log, QStringList({ "A:" + hook, "B:" + hook, "R:" + hook }));
        container.teardown();
    }

    void windowStateAndFullScreenReachPanels()
    {
        QWidget window;
        QWidget otherWindow;
        ContainerView container(&window);
        // The container follows only the window named here, and being its child is not what the
        // test relies on. The signal for otherWindow must leave the log empty.
        container.setContainerWindowToObserveForWindowState(&window);
        container.setContentViewClassNames({ "A" });
        log.clear();
        // The tracker's signals are emitted by hand, so the result does not depend on the desktop
        // really activating a window.
        WindowActivityTracker& tracker = WindowActivityTracker::shared();
        emit tracker.windowDidBecomeMain(&otherWindow);
        QVERIFY(log.isEmpty());
        emit tracker.windowDidBecomeMain(&window);
        emit tracker.windowDidResignMain(&window);
        // The background recolours for the window state as well; that hook is tested elsewhere.
        log.removeAll("A:principalBackgroundColorDidChange");
        // Becoming and resigning main both end in the same hook, hence two equal entries.
        QCOMPARE(log, QStringList({ "A:windowStateDidChange", "A:windowStateDidChange" }));
        log.clear();
        window.setWindowState(Qt::WindowFullScreen);
        // The repeated call changes nothing, so only one enter hook is expected for the two calls.
        window.setWindowState(Qt::WindowFullScreen);
        window.setWindowState(Qt::WindowNoState);
        log.removeAll("A:principalBackgroundColorDidChange");
        QCOMPARE(log, QStringList({ "A:windowDidEnterFullScreen", "A:windowDidExitFullScreen" }));
        // A container no longer observing the window hears nothing more.
        container.setContainerWindowToObserveForWindowState(nullptr);
        // Cleared after the window is let go, so that hooks caused by that step itself do not
        // count.
        log.clear();
        emit tracker.windowDidBecomeMain(&window);
        window.setWindowState(Qt::WindowFullScreen);
        log.removeAll("A:principalBackgroundColorDidChange");
        QVERIFY(log.isEmpty());
    }

    void canvasDelegateReachesPanelsThroughTheCanvas()
    {
        ECDocument document;
        ECDocumentCanvasView canvas;
        canvas.setDocument(&document);
        ContainerView container;
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ "A" });
        log.clear();
        // One change to true and one to false must give a begin and an end hook, in this order.
        canvas.setUserIsCurrentlyModifyingObjects(true);
        canvas.setUserIsCurrentlyModifyingObjects(false);
        QCOMPARE(log, QStringList({ "A:userDidBeginChangingObjects", "A:userDidEndChangingObjects" }));
        // After teardown the canvas no longer reaches the panels.
        container.teardown();
        // Drops the hooks that the teardown itself recorded, so the next check sees only what
        // comes from the canvas.
        log.clear();
        canvas.setUserIsCurrentlyModifyingObjects(true);
        QVERIFY(log.isEmpty());
    }

    void unitManagerHookOnlyWhenOneAppearsOrGoes()
    {
        // The unit manager hook follows the change between having a manager and having none. Going
        // from no document to the first fires it, first to second does not, and second to null
        // fires it again. The document hook fires in all three cases.
        ECDocument first;
        ECDocument second;
        ContainerView container;
        container.setContentViewClassNames({ "A" });
        log.clear();
        container.setDocument(&first);
        QCOMPARE(log,
                 QStringList({ "A:documentInContainerDidChange", "A:measurementUnitManagerInContainerDidChange" }));
        QVERIFY(container.measurementUnitManager());
        log.clear();
        container.setDocument(&second);
        QCOMPARE(log, QStringList({ "A:documentInContainerDidChange" }));
        QVERIFY(container.measurementUnitManager());
        log.clear();
        // Setting the document that is already set is no change and must stay silent.
        container.setDocument(&second);
        QVERIFY(log.isEmpty());
        container.setDocument(nullptr);
        QCOMPARE(log,
                 QStringList({ "A:documentInContainerDidChange", "A:measurementUnitManagerInContainerDidChange" }));
        QVERIFY(!container.measurementUnitManager());
    }

    void sizeAnnouncementsInOrderAndSilentDuringRebuild()
    {
        ContainerView container;
        QSignalSpy spy(&container, &ContainerView::valueChanged);
        // The factory is registered for this test only and removed at its end, so the shared
        // registry goes back to the usual names.
        ContainerContentViewRegistry::shared().registerClass("Reporting", [this](ContainerView* c) {
            auto* p = new RecordingPanel(c, "Reporting", &log);
            // The flag has to be set before the panel is returned, because the container builds
            // the subviews after that.
            p->reportSizeWhileCreating = true;
            return p;
        });
        container.setContentViewClassNames({ "Reporting" });
        // Other keys may be announced during the rebuild. Only the combined sizes are barred,
        // since the set of panels is still incomplete at that point.
        for (const QList<QVariant>& args : std::as_const(spy))
            QVERIFY(!args.first().toString().startsWith("combined"));
        spy.clear();

        auto* reporting = panel(container, 0);
        reporting->didChangeValueForKey("requiredSizeForCompleteContentForWidth");
        // One size key from a panel becomes three from the container, in a fixed order: required
        // size, maximum, minimum.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).first().toString(), QString("combinedRequiredSizeForCompleteContentOfContentViews"));
        QCOMPARE(spy.at(1).first().toString(), QString("combinedMaximumSizeOfContentViews"));
        QCOMPARE(spy.at(2).first().toString(), QString("combinedMinimumSizeOfContentViews"));
        spy.clear();
        reporting->didChangeValueForKey("requiredSizeForCompleteContentForWidthAnimated");
        QCOMPARE(spy.size(), 3);
        // The animated key changes the name of the first announcement; there are still three in
        // all.
        QCOMPARE(spy.at(0).first().toString(), QString("combinedRequiredSizeForCompleteContentOfContentViewsAnimated"));
        spy.clear();
        // A panel's minimum or maximum on its own is not passed on. Only the required-size keys
        // lead to an announcement.
        reporting->didChangeValueForKey("minimumSize");
        reporting->didChangeValueForKey("maximumSize");
        QCOMPARE(spy.size(), 0);
        ContainerContentViewRegistry::shared().unregisterClass("Reporting");
    }

    void combinedSizes()
    {
        ContainerView container;
        // Without panels there is nothing to combine, and the answer is zero rather than an
        // unlimited size.
        QCOMPARE(container.combinedMaximumSizeOfContentViews(), QSize(0, 0));
        container.setContentViewClassNames({ "A", "B" });
        // The combined minimum takes the larger value on each axis, as every panel has to fit:
        // max(260, 200) = 260 and max(100, 350) = 350.
        panel(container, 0)->m_minimum = QSize(260, 100);
        panel(container, 0)->m_maximum = QSize(0, 500);
        panel(container, 1)->m_minimum = QSize(200, 350);
        // The combined maximum takes the smaller value on each axis, so the height becomes
        // min(500, 600) = 500.
        panel(container, 1)->m_maximum = QSize(380, 600);
        QCOMPARE(container.combinedMinimumSizeOfContentViews(), QSize(260, 350));
        // A 0 gathered so far counts as unset: the next value replaces it.
        QCOMPARE(container.combinedMaximumSizeOfContentViews(), QSize(380, 500));
    }

    void layoutRectangles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<QRect>("front");
        QTest::addColumn<QRect>("strip");
        // An empty QRect in the last column means that no strip is expected.
        QTest::newRow("one, no insets") << QStringList { "A" } << QMargins() << QRect(0, 0, 300, 400) << QRect();
        // The margins are given as left, top, right, bottom. The front panel is 300 - 3 - 5 = 292
        // wide and 400 - 20 - 7 = 373 high.
        QTest::newRow("one, insets") << QStringList { "A" } << QMargins(3, 20, 5, 7) << QRect(3, 20, 292, 373)
                                     << QRect();
        // The strip takes the top 32 pixels inside the insets, so the panel starts at 20 + 32 = 52
        // and keeps 373 - 32 = 341 of the height.
        QTest::newRow("two, insets") << QStringList { "A", "B" } << QMargins(3, 20, 5, 7) << QRect(3, 52, 292, 341)
                                     << QRect(3, 20, 292, 32);
    }
    void layoutRectangles()
    {
        QFETCH(QStringList, names);
        QFETCH(QMargins, insets);
        QFETCH(QRect, front);
        QFETCH(QRect, strip);
        ContainerView container;
        container.resize(300, 400);
        container.setContentViewClassNames(names);
        // The insets are set after the panels exist, so the container has to lay out what is
        // already there. The checks do not wait for it.
        container.setContentEdgeInsets(insets);
        QCOMPARE(container.rectOfFrontContentView(), front);
        // The calculated rectangle and the geometry actually given to the panel are checked
        // separately, as one could be right without the other.
        QCOMPARE(container.currentFrontContentView()->geometry(), front);
        QCOMPARE(container.rectOfSelectionView(), strip);
        if (container.selectionView())
            QCOMPARE(container.selectionView()->geometry(), strip);
    }

    void emptyBoundsKeepFrontFrame()
    {
        ContainerView container;
        // Needed because a new top-level QWidget starts with a default size that is not empty.
        container.resize(0, 0);
        container.setContentViewClassNames({ "A", "B" });
        RecordingPanel* b = panel(container, 1);
        // "B" is not in front yet. It gets an arbitrary frame, which must survive the switch
        // because an empty container has no rectangle to give it.
        b->setGeometry(5, 6, 70, 80);
        container.setCurrentFrontContentView(b);
        QCOMPARE(b->geometry(), QRect(5, 6, 70, 80));
        QCOMPARE(container.rectOfFrontContentView(), QRect());
    }

    void frontSwitchHooksAndSameFrontSilent()
    {
        ContainerView container;
        container.resize(300, 400);
        container.setContentViewClassNames({ "A", "B" });
        log.clear();
        container.setCurrentFrontContentView(panel(container, 1));
        // The old panel gets both of its removal hooks before the new one hears anything.
        QCOMPARE(log,
                 QStringList({ "A:willRemoveAsFrontView", "A:didRemoveAsFrontView", "B:willAddAsFrontView",
                               "B:didAddAsFrontView" }));
        log.clear();
        container.setCurrentFrontContentView(panel(container, 1));
        QVERIFY(log.isEmpty());
    }

    void tabStripSelectsByClick()
    {
        ContainerView container;
        container.resize(250, 400);
        container.setContentViewClassNames({ "A", "B", "C" });
        ContainerViewContentViewSelectionView* strip = container.selectionView();
        QVERIFY(strip);
        // The width is divided in whole pixels: 250 / 3 = 83. The three tabs cover x from 0 to 248
        // and leave one pixel over.
        QCOMPARE(strip->tabWidth(), 83);
        // x = 249 lies in the pixel after the last tab, so the click selects nothing and "A" stays
        // in front.
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(249, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 0));
        // The second tab covers x from 83 to 165.
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 1));
        // The third tab covers x from 166 to 248.
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(240, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 2));
    }

    // The selection gradient lies under the front tab only, follows a click, and the strip
    // repaints for front changes of any kind and for its window's main state.
    void tabStripDrawing()
    {
        QWidget window;
        window.resize(300, 400);
        ContainerView container(&window);
        container.setGeometry(window.rect());
        container.setContainerWindowToObserveForWindowState(&window);
        container.setContentViewClassNames({ "A", "B", "C" });
        window.show();
        // Paint events are delivered only to an exposed window, and the counting below depends on
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The provider replaces the question which window is active, so the result does not depend
        // on the desktop's focus. The tracker takes up the new answer when update() is called.
        setActiveWindowProvider([&window]() -> QWidget* { return &window; });
        WindowActivityTracker::shared().update();
        ContainerViewContentViewSelectionView* strip = container.selectionView();
        int paints = 0;
        // Counts the strip's paint events from outside, without a change to the strip class.
        struct PaintCounter : QObject {
            int* count;
            explicit PaintCounter(int* c)
                : count(c)
            {
            }
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    ++*count;
                // Returning false passes the event on, so the strip still paints itself.
                return false;
            }
        } counter(&paints);
        strip->installEventFilter(&counter);
        // A spot in every tab away from the titles and lines.
        auto tabColors = [strip]() {
            // A grab renders the strip and so can raise the paint counter too. That is why the
            // counter is set to 0 only after the grabs.
            const QImage image = strip->grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            QList<QRgb> colors;
            // With tabs 300 / 3 = 100 wide the samples lie at x = 4, 104 and 204. The image is in
            // device pixels, so the positions are multiplied by its ratio.
            for (int i = 0; i < 3; ++i)
                colors << image.pixel(int((i * strip->tabWidth() + 4) * ratio), int(29 * ratio));
            return colors;
        };
        QList<QRgb> active = tabColors();
        // The front tab has to differ from the second one, while the two tabs that are not in
        // front look the same.
        QVERIFY(active.at(0) != active.at(1));
        QCOMPARE(active.at(1), active.at(2));
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(250, 10));
        const QList<QRgb> third = tabColors();
        // After the click on the third tab the colours have changed places: the third has what the
        // first had, and the first looks like any other tab.
        QCOMPARE(third.at(2), active.at(0));
        QCOMPARE(third.at(0), active.at(1));

        // Resigning main repaints in the inactive colours.
        paints = 0;
        setActiveWindowProvider([]() -> QWidget* { return nullptr; });
        WindowActivityTracker::shared().update();
        // The repaint is awaited before the next grab, because grabbing first could raise the
        // count by itself.
        QTRY_VERIFY(paints > 0);
        const QList<QRgb> inactive = tabColors();
        QVERIFY(inactive.at(2) != third.at(2));
        // A rebuild that changes the front panel repaints too.
        paints = 0;
        // The filter sits on the strip that existed before the rebuild, so the count rises only if
        // that same strip is kept and painted again.
        container.setContentViewClassNames({ "B", "A", "C" });
        QTRY_VERIFY(paints > 0);
        // The provider is global, so it is reset here; otherwise the next test would still see no
        // active window.
        setActiveWindowProvider({});
        WindowActivityTracker::shared().update();
        container.teardown();
    }

    // The front tab's title stays readable when the window goes inactive (its tab turns
    // grey there), in the light and the dark look alike.
    void frontTabTitleKeepsItsContrast_data()
    {
        QTest::addColumn<int>("tint");
        QTest::addColumn<bool>("active");
        QTest::newRow("light, active") << int(ECAppearanceHelper::GeneralTintLight) << true;
        QTest::newRow("light, inactive") << int(ECAppearanceHelper::GeneralTintLight) << false;
        QTest::newRow("dark, active") << int(ECAppearanceHelper::GeneralTintDark) << true;
        QTest::newRow("dark, inactive") << int(ECAppearanceHelper::GeneralTintDark) << false;
    }
    void frontTabTitleKeepsItsContrast()
    {
        QFETCH(int, tint);
        QFETCH(bool, active);
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        // A look that follows the platform is remembered as 0 instead of its current tint, so that
        // the restore at the end does not pin it to a fixed one.
        const int previousTint = look->followsPlatformAppearance() ? 0 : look->generalTint();
        look->setGeneralTint(tint);
        QWidget window;
        window.resize(300, 400);
        ContainerView container(&window);
        container.setGeometry(window.rect());
        container.setContainerWindowToObserveForWindowState(&window);
        container.setContentViewClassNames({ "A", "B" });
        panel(container, 0)->setDisplayName("Inspector");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The provider refers to the local window and therefore has to be replaced before this
        // function returns.
        setActiveWindowProvider([&window, active]() -> QWidget* { return active ? &window : nullptr; });
        WindowActivityTracker::shared().update();
        ContainerViewContentViewSelectionView* strip = container.selectionView();
        QCOMPARE(container.currentFrontContentView(), container.allContentViews().at(0));
        const QImage image = strip->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int tw = strip->tabWidth();
        const int h = strip->height();
        // The tab's own colour at its left edge, and the strongest contrast in its middle.
        const QColor background = image.pixelColor(int(3 * ratio), int(h / 2 * ratio));
        // With two tabs the tab width is 300 / 2 = 150, so the search covers x from 8 to 142 and
        // leaves out the tab's edges, where lines could pass for the title.
        const double best = strongestContrast(image, QRectF(8, 2, tw - 16, h - 4), background);
        // Everything shared is restored before the contrast is checked, because a failing check
        // leaves the function at once and would pass the tint and provider on to later rows.
        setActiveWindowProvider({});
        WindowActivityTracker::shared().update();
        container.teardown();
        look->setGeneralTint(previousTint);
        // The light look's white on the active blue sets the bar: about 2.9.
        QVERIFY2(best >= 2.5, qPrintable(QString("contrast %1 on %2").arg(best).arg(background.name())));
    }

    void tabTitleLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("elided");
        // The columns are the title, the width available for it, the expected number of lines and
        // whether the last line ends in an ellipsis.
        QTest::newRow("short") << "Layers" << 79 << 1 << false;
        QTest::newRow("two words wrap") << "Style Presets" << 60 << 2 << false;
        QTest::newRow("long name, two lines, the rest elided")
            << "Typography Suggestions And Many More Words" << 79 << 2 << true;
        // A single word offers no place to break, so it stays on one line and is cut, even though
        // there is room for two.
        QTest::newRow("one long word") << "Supercalifragilisticexpialidocious" << 79 << 1 << true;
        // An empty title gives no lines at all, not one empty line.
        QTest::newRow("empty") << "" << 79 << 0 << false;
    }
    void tabTitleLines()
    {
        QFETCH(QString, title);
        QFETCH(int, width);
        QFETCH(int, lines);
        QFETCH(bool, elided);
        const QFont font = ContainerViewContentViewSelectionView::titleFont();
        // A height of 28 has room for two lines of the title font; the last check halves it to 14.
        const QStringList shown
            = ContainerViewContentViewSelectionView::titleLinesForTab(title, font, QSizeF(width, 28));
        QCOMPARE(shown.size(), lines);
        const QFontMetricsF metrics(font);
        // Holds for every line, including a cut one, so the ellipsis has to fit into the width as
        // well.
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // U+2026 is the ellipsis character. The check for an empty list comes first because last()
        // must not be called on one.
        QCOMPARE(!shown.isEmpty() && shown.last().endsWith(QChar(0x2026)), elided);
        // A strip one line high keeps one line.
        if (!title.isEmpty())
            QCOMPARE(ContainerViewContentViewSelectionView::titleLinesForTab(title, font, QSizeF(width, 14)).size(), 1);
    }

    void teardownIsIdempotentAndLeavesDelegates()
    {
        ECDocument document;
        ContainerView container;
        container.setContentViewClassNames({ "A" });
        container.setDocument(&document);
        RecordingPanel* a = panel(container, 0);
        log.clear();
        container.teardown();
        // The panel leaves the front before it is torn down, so its removal hooks still run on a
        // working panel.
        QCOMPARE(log, QStringList({ "A:willRemoveAsFrontView", "A:didRemoveAsFrontView", "A:teardown" }));
        // The pointer can still be used here because teardown does not delete the panel at once.
        QVERIFY(a->isTornDown());
        // The second call must be survived without a document or panels left to release.
        container.teardown();
        QVERIFY(!container.document());
        QVERIFY(!container.measurementUnitManager());
        log.clear();
        // The same call reached all panels in fansEventsOutWithRolloverLast(); after the teardown
        // nobody is left to hear it.
        container.documentDidAddObjectsContainer(&document, nullptr);
        QVERIFY(log.isEmpty());
    }
};

// Runs every private slot as a test, pairing those that have a "_data" slot with its rows. The moc
// output is included after it because the class is declared in this source file.
QTEST_MAIN(TestContainerView)
#include "tst_containerview.moc"
