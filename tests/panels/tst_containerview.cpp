// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPanel.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "panels/ContainerView.h"
#include "panels/ContainerViewContentViewSelectionView.h"
#include "platform/appkit/WindowActivityTracker.h"

#include <QSignalSpy>
#include <QTest>

class TestContainerView : public QObject {
    Q_OBJECT
private:
    QStringList log;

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
        QTest::ignoreMessage(QtWarningMsg, "ContainerView: Could not find container view content view for class name Missing");
        container.setContentViewClassNames({ "Missing", "A", "Refusing", "B" });
        QCOMPARE(container.allContentViews().size(), 2);
        QCOMPARE(panel(container, 0)->name(), QString("A"));
        QCOMPARE(panel(container, 1)->name(), QString("B"));
        QCOMPARE(container.currentFrontContentView(), panel(container, 0));
        QVERIFY(panel(container, 0)->isVisibleTo(&container));
        QVERIFY(!panel(container, 1)->isVisibleTo(&container));
        QVERIFY(container.selectionView());
        QCOMPARE(container.selectionView()->geometry(), QRect(0, 0, 300, 32));
        QCOMPARE(panel(container, 0)->geometry(), QRect(0, 32, 300, 468));
        QCOMPARE(log.filter("createSubviews"), QStringList({ "A:createSubviews", "B:createSubviews" }));

        QPointer<RecordingPanel> oldA = panel(container, 0);
        container.setContentViewClassNames({ "A" });
        QCOMPARE(container.allContentViews().size(), 1);
        QVERIFY(!container.selectionView());
        QVERIFY(oldA->isTornDown());
        QCOMPARE(panel(container, 0)->geometry(), QRect(0, 0, 300, 500));
        QTRY_VERIFY(!oldA);

        container.setContentViewClassNames({});
        QVERIFY(!container.currentFrontContentView());
    }

    void fansEventsOutWithRolloverLast_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("hook");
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
        canvas.setDocument(&document);
        ContainerView container;
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ "A", "B" });
        container.setCurrentRolloverContentView(new RecordingPanel(&container, "R", &log));
        log.clear();
        switch (event) {
        case 0: container.selectedObjectsDidChangeInDocumentCanvasView(&canvas); break;
        case 1: container.objectsInObjectsContainer(nullptr, &document, {}); break;
        case 2: container.documentDidAddObjectsContainer(&document, nullptr); break;
        case 3: container.canvasDidEnterSingleObjectToolMode(&canvas); break;
        case 4: container.canvasDidExitFocusMode(&canvas, nullptr); break;
        case 5: container.setUserDataForContentViews(42); break;
        case 6: canvas.setUserIsCurrentlyModifyingObjects(true); break;
        case 7: container.principalBackgroundColorDidChange(); break;
        }
        QCOMPARE(log, QStringList({ "A:" + hook, "B:" + hook, "R:" + hook }));
        container.teardown();
    }

    void windowStateAndFullScreenReachPanels()
    {
        QWidget window;
        QWidget otherWindow;
        ContainerView container(&window);
        container.setContainerWindowToObserveForWindowState(&window);
        container.setContentViewClassNames({ "A" });
        log.clear();
        WindowActivityTracker& tracker = WindowActivityTracker::shared();
        emit tracker.windowDidBecomeMain(&otherWindow);
        QVERIFY(log.isEmpty());
        emit tracker.windowDidBecomeMain(&window);
        emit tracker.windowDidResignMain(&window);
        // The background recolours for the window state as well; that hook is tested elsewhere.
        log.removeAll("A:principalBackgroundColorDidChange");
        QCOMPARE(log, QStringList({ "A:windowStateDidChange", "A:windowStateDidChange" }));
        log.clear();
        window.setWindowState(Qt::WindowFullScreen);
        window.setWindowState(Qt::WindowFullScreen);
        window.setWindowState(Qt::WindowNoState);
        log.removeAll("A:principalBackgroundColorDidChange");
        QCOMPARE(log, QStringList({ "A:windowDidEnterFullScreen", "A:windowDidExitFullScreen" }));
        // A container no longer observing the window hears nothing more.
        container.setContainerWindowToObserveForWindowState(nullptr);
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
        canvas.setUserIsCurrentlyModifyingObjects(true);
        canvas.setUserIsCurrentlyModifyingObjects(false);
        QCOMPARE(log, QStringList({ "A:userDidBeginChangingObjects", "A:userDidEndChangingObjects" }));
        // After teardown the canvas no longer reaches the panels.
        container.teardown();
        log.clear();
        canvas.setUserIsCurrentlyModifyingObjects(true);
        QVERIFY(log.isEmpty());
    }

    void unitManagerHookOnlyWhenOneAppearsOrGoes()
    {
        ECDocument first;
        ECDocument second;
        ContainerView container;
        container.setContentViewClassNames({ "A" });
        log.clear();
        container.setDocument(&first);
        QCOMPARE(log, QStringList({ "A:documentInContainerDidChange", "A:measurementUnitManagerInContainerDidChange" }));
        QVERIFY(container.measurementUnitManager());
        log.clear();
        container.setDocument(&second);
        QCOMPARE(log, QStringList({ "A:documentInContainerDidChange" }));
        QVERIFY(container.measurementUnitManager());
        log.clear();
        container.setDocument(&second);
        QVERIFY(log.isEmpty());
        container.setDocument(nullptr);
        QCOMPARE(log, QStringList({ "A:documentInContainerDidChange", "A:measurementUnitManagerInContainerDidChange" }));
        QVERIFY(!container.measurementUnitManager());
    }

    void sizeAnnouncementsInOrderAndSilentDuringRebuild()
    {
        ContainerView container;
        QSignalSpy spy(&container, &ContainerView::valueChanged);
        ContainerContentViewRegistry::shared().registerClass("Reporting", [this](ContainerView* c) {
            auto* p = new RecordingPanel(c, "Reporting", &log);
            p->reportSizeWhileCreating = true;
            return p;
        });
        container.setContentViewClassNames({ "Reporting" });
        for (const QList<QVariant>& args : std::as_const(spy))
            QVERIFY(!args.first().toString().startsWith("combined"));
        spy.clear();

        auto* reporting = panel(container, 0);
        reporting->didChangeValueForKey("requiredSizeForCompleteContentForWidth");
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).first().toString(), QString("combinedRequiredSizeForCompleteContentOfContentViews"));
        QCOMPARE(spy.at(1).first().toString(), QString("combinedMaximumSizeOfContentViews"));
        QCOMPARE(spy.at(2).first().toString(), QString("combinedMinimumSizeOfContentViews"));
        spy.clear();
        reporting->didChangeValueForKey("requiredSizeForCompleteContentForWidthAnimated");
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).first().toString(), QString("combinedRequiredSizeForCompleteContentOfContentViewsAnimated"));
        spy.clear();
        reporting->didChangeValueForKey("minimumSize");
        reporting->didChangeValueForKey("maximumSize");
        QCOMPARE(spy.size(), 0);
        ContainerContentViewRegistry::shared().unregisterClass("Reporting");
    }

    void combinedSizes()
    {
        ContainerView container;
        QCOMPARE(container.combinedMaximumSizeOfContentViews(), QSize(0, 0));
        container.setContentViewClassNames({ "A", "B" });
        panel(container, 0)->m_minimum = QSize(260, 100);
        panel(container, 0)->m_maximum = QSize(0, 500);
        panel(container, 1)->m_minimum = QSize(200, 350);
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
        QTest::newRow("one, no insets") << QStringList { "A" } << QMargins() << QRect(0, 0, 300, 400) << QRect();
        QTest::newRow("one, insets") << QStringList { "A" } << QMargins(3, 20, 5, 7) << QRect(3, 20, 292, 373) << QRect();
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
        container.setContentEdgeInsets(insets);
        QCOMPARE(container.rectOfFrontContentView(), front);
        QCOMPARE(container.currentFrontContentView()->geometry(), front);
        QCOMPARE(container.rectOfSelectionView(), strip);
        if (container.selectionView())
            QCOMPARE(container.selectionView()->geometry(), strip);
    }

    void emptyBoundsKeepFrontFrame()
    {
        ContainerView container;
        container.resize(0, 0);
        container.setContentViewClassNames({ "A", "B" });
        RecordingPanel* b = panel(container, 1);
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
        QCOMPARE(log, QStringList({ "A:willRemoveAsFrontView", "A:didRemoveAsFrontView", "B:willAddAsFrontView",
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
        QCOMPARE(strip->tabWidth(), 83);
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(249, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 0));
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 1));
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(240, 10));
        QCOMPARE(container.currentFrontContentView(), panel(container, 2));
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
        QCOMPARE(log, QStringList({ "A:willRemoveAsFrontView", "A:didRemoveAsFrontView" }));
        QVERIFY(a->isTornDown());
        container.teardown();
        QVERIFY(!container.document());
        QVERIFY(!container.measurementUnitManager());
        log.clear();
        container.documentDidAddObjectsContainer(&document, nullptr);
        QVERIFY(log.isEmpty());
    }
};

QTEST_MAIN(TestContainerView)
#include "tst_containerview.moc"
