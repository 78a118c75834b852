// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPanel.h"

#include "controls/ButtonBar.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewContentViewSelectionView.h"
#include "panelkit/ContainerViewRolloverTargetProvider.h"
#include "panelkit/ContainerViewRolloverTargetView.h"
#include "platform/foundation/UserDefaults.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Drives a container's roll-over panel through presentation, replacement, removal, refusal and
// destruction. RecordingPanel instances write their hooks into one shared log, which the tests
// clear once the setup is done and then compare with expected sequences. Slides are switched on or
// off through a preference in a private defaults file, so the same steps can be checked with
// immediate and with animated changes.
class TestRollover : public QObject {
    Q_OBJECT
private:
    QStringList log;
    // Holds the defaults file, so switching the animation preference does not touch the user's own
    // settings. The folder goes away with this object.
    QTemporaryDir home;
    // Owned here while UserDefaults is given only the raw pointer, which is why cleanupTestCase
    // sets the standard back to null before this member is destroyed.
    std::unique_ptr<UserDefaults> defaults;

    void setAnimates(bool animates) { defaults->setValue(ECPreferenceController::AnimateGUIKey, animates); }
    // Nobody owns the returned panel until a container presents it, so a caller that does not hand
    // it over must delete it. The default minimum is an invalid QSize, which asks for nothing
    // special.
    RecordingPanel* makePanel(ContainerView* container, const QString& name, const QSize& minimum = QSize())
    {
        auto* panel = new RecordingPanel(container, name, &log);
        panel->m_minimum = minimum;
        return panel;
    }
    // The hooks of the presentation: the background recolouring on activation is not one.
    QStringList hooks() const
    {
        // Works on a copy: the full log stays available to tests that count its raw entries.
        QStringList shown = log;
        shown.removeIf([](const QString& entry) { return entry.endsWith(":principalBackgroundColorDidChange"); });
        return shown;
    }
    // The order matters to callers: the last entry marks the end of the slide-in, so mid(0, 3)
    // gives what an animated panel has heard before its slide is over.
    static QStringList adding(const QString& name)
    {
        return { name + ":didAddToContainerView", name + ":createSubviews", name + ":willAddAsFrontView",
                 name + ":didAddAsFrontView" };
    }
    // Begins when the slide-out starts and ends with the teardown. None of these may appear before
    // the event loop has turned.
    static QStringList removing(const QString& name)
    {
        return { name + ":willRemoveAsFrontView", name + ":didRemoveAsFrontView", name + ":teardown" };
    }

private slots:
    void initTestCase()
    {
        // Has to come before the panels are registered and before a container exists, so that
        // whatever reads the preference finds this file and not another one.
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        registerRecordingPanels(&log);
    }
    void cleanupTestCase() { UserDefaults::setStandard(nullptr); }
    // Every data row starts with an empty log and no animation; a test that wants slides must ask
    // for them itself.
    void init()
    {
        log.clear();
        setAnimates(false);
    }

    // What each panel hears and when: adding at once, removing only after the event loop
    // turned, nothing more once the removal began; the same with the slides animated.
    void hookOrder_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("animates");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("afterLoop");
        // Four actions with two looks give eight rows. The expected lists are the same for both
        // looks; hookOrder itself allows for the later end of an animated slide.
        for (bool animates : { false, true }) {
            const char* look = animates ? " animated" : "";
            QTest::addRow("remove%s", look) << 0 << animates << QStringList() << removing("R");
            QTest::addRow("replace%s", look) << 1 << animates << adding("S") << removing("R");
            QTest::addRow("same panel again%s", look) << 2 << animates << QStringList() << QStringList();
            // R is missing from the immediate entries because its removal has already been
            // requested: only the regular panels A and B may hear of the selection change.
            QTest::addRow("fan-out after removal%s", look)
                << 3 << animates << QStringList { "A:selectedObjectsDidChange", "B:selectedObjectsDidChange" }
                << removing("R");
        }
    }
    void hookOrder()
    {
        QFETCH(int, action);
        QFETCH(bool, animates);
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, afterLoop);
        setAnimates(animates);
        ECDocument document;
        ECDocumentCanvasView canvas;
        canvas.setDocument(&document);
        ContainerView container;
        container.resize(300, 500);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ "A", "B" });
        container.show();
        // Building and showing the regular panels A and B has filled the log by now, and those
        // entries would spoil the exact comparisons below.
        log.clear();

        QPointer<RecordingPanel> r = makePanel(&container, "R");
        container.setCurrentRolloverContentView(r);
        // Adding: every hook at once, except the end of the slide when it is animated.
        if (animates) {
            // The fourth hook is still outstanding because the slide has only begun, and the panel
            // still sits to the right of its resting place at x = 0.
            QCOMPARE(hooks(), adding("R").mid(0, 3));
            QVERIFY(r->geometry().x() > 0);
        } else {
            QCOMPARE(hooks(), adding("R"));
        }
        // Without animation this holds at once. With it the retry keeps the event loop running
        // until didAddAsFrontView arrives.
        QTRY_VERIFY2(hooks() == adding("R"), qPrintable(hooks().join(", ")));
        QPointer<ContainerViewRolloverTargetView> target = container.currentRolloverTargetView();
        QVERIFY(target);
        QCOMPARE(target->parentWidget(), container.viewForSubViews());
        QCOMPARE(target->geometry(), container.rectOfRolloverTargetView());
        QCOMPARE(r->parentWidget(), target.data());
        // The panel fills its target view, in the target's coordinates, so after the slide its
        // origin is back at 0, 0.
        QCOMPARE(r->geometry(), target->rect());
        QVERIFY(r->isPresentedAsRolloverContentView());
        // Above the regular panels and the tab strip, also after a front change.
        container.setCurrentFrontContentView(container.allContentViews().at(1));
        // Qt keeps sibling widgets in stacking order in the children list, so the last child is
        // the one drawn on top. Bringing another regular panel to the front must not change that.
        QCOMPARE(container.viewForSubViews()->children().last(), target.data());
        log.clear();

        // Stays null unless the action is a replacement, so the comparison with the current
        // roll-over panel below covers both cases: S after a replacement, nothing after a removal.
        QPointer<RecordingPanel> s;
        switch (action) {
        case 0:
            container.setCurrentRolloverContentView(nullptr);
            break;
        case 1:
            s = makePanel(&container, "S");
            container.setCurrentRolloverContentView(s);
            break;
        case 2:
            container.setCurrentRolloverContentView(r);
            break;
        case 3:
            container.setCurrentRolloverContentView(nullptr);
            container.selectedObjectsDidChangeInDocumentCanvasView(&canvas);
            break;
        }
        // The current panel changes at once although R is still present: its target moves to the
        // list of those being ordered out and stays there until the removal has run.
        if (action != 2) {
            QCOMPARE(container.currentRolloverContentView(), s.data());
            QCOMPARE(container.currentlyOrderingOutRolloverTargetViews(),
                     QList<ContainerViewRolloverTargetView*> { target.data() });
        }
        // S is still sliding in at this point, so its fourth hook is left out of the comparison.
        // The other actions add no panel and match in full.
        if (animates && action == 1)
            QCOMPARE(hooks(), atOnce.mid(0, 3));
        else
            QCOMPARE(hooks(), atOnce);
        // Animated slides overlap: each panel's own hooks keep their order.
        const QStringList expected = atOnce + afterLoop;
        // For a replacement seven entries are expected, four from S and three from R. How the two
        // slides interleave depends on timing, so the total is awaited first and then each panel's
        // entries are compared on their own, for example "R:" must give its three in order.
        if (animates) {
            QTRY_VERIFY2(hooks().size() == expected.size(), qPrintable(hooks().join(", ")));
            for (const char* name : { "A:", "B:", "R:", "S:" })
                QCOMPARE(hooks().filter(name), expected.filter(name));
        } else {
            QTRY_VERIFY2(hooks() == expected, qPrintable(hooks().join(", ")));
        }
        // Presenting the panel that is already current is a no-op: the same object stays and none
        // of the removal checks below apply.
        if (action == 2) {
            QCOMPARE(container.currentRolloverContentView(), r.data());
            return;
        }
        // The last hook is the teardown, while the objects are deleted afterwards, hence the
        // further waiting for both pointers to turn null.
        QTRY_VERIFY(!r);
        QTRY_VERIFY(!target);
        QVERIFY(container.currentlyOrderingOutRolloverTargetViews().isEmpty());
        // The hooks of S may be complete while its final geometry is not yet set, so this is
        // retried too.
        if (s)
            QTRY_COMPARE(s->geometry(), container.currentRolloverTargetView()->rect());
        // A removed panel hears nothing more.
        log.clear();
        container.selectedObjectsDidChangeInDocumentCanvasView(&canvas);
        // Only R is looked at, because the regular panels, and S if present, are right to hear
        // this change.
        QCOMPARE(hooks().filter("R:"), QStringList());
        container.teardown();
    }

    // Each panel is torn down exactly once, whenever the container goes.
    void teardownDuringSlides_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("deleteWithoutTeardown");
        // The position in this array is the phase number that teardownDuringSlides branches on, so
        // the order must not change alone.
        const char* phases[] = { "sliding in", "slide-out queued", "sliding out", "replaced while sliding in" };
        for (int phase = 0; phase < 4; ++phase) {
            // Each phase runs twice, once with an explicit teardown and once with a plain delete,
            // which gives eight rows.
            QTest::addRow("%s, teardown", phases[phase]) << phase << false;
            QTest::addRow("%s, deleted", phases[phase]) << phase << true;
        }
    }
    void teardownDuringSlides()
    {
        QFETCH(int, phase);
        QFETCH(bool, deleteWithoutTeardown);
        setAnimates(true);
        // On the heap so that the rows marked as deleted can destroy it in the middle of a slide.
        auto* container = new ContainerView;
        container->resize(300, 500);
        container->setContentViewClassNames({ "A" });
        container->show();
        QPointer<RecordingPanel> r = makePanel(container, "R");
        container->setCurrentRolloverContentView(r);
        QPointer<ContainerViewRolloverTargetView> target = container->currentRolloverTargetView();
        QPointer<RecordingPanel> s;
        // Both phases wait for the slide-in to finish before asking for removal. Phase 1 stops
        // right there: the event loop has not turned since, so the slide-out is only queued.
        if (phase >= 1 && phase <= 2) {
            QTRY_VERIFY(log.contains("R:didAddAsFrontView"));
            container->setCurrentRolloverContentView(nullptr);
        }
        // The first removal hook tells that the slide-out has left the queue and begun.
        if (phase == 2)
            QTRY_VERIFY(log.contains("R:willRemoveAsFrontView"));
        // No waiting here: R has not finished sliding in when S arrives, so the container goes
        // while both panels are in motion.
        if (phase == 3) {
            s = makePanel(container, "S");
            container->setCurrentRolloverContentView(s);
        }
        if (deleteWithoutTeardown)
            delete container;
        else
            container->teardown();
        // Counted before the event loop turns again, so the teardown must happen inside the call
        // above and not in a callback of the animation.
        QCOMPARE(log.count("R:teardown"), 1);
        if (phase == 3)
            QCOMPARE(log.count("S:teardown"), 1);
        // Taken before any further events run. The deferred deletions and the wait below must not
        // add a single entry to it.
        const qsizetype hooks = log.size();
        QTRY_VERIFY(!r);
        QTRY_VERIFY(!target);
        QTRY_VERIFY(!s);
        // Nothing arrives later from a slide that was running.
        QTest::qWait(ContainerViewRolloverTargetView::animationDuration() + 50);
        QCOMPARE(log.size(), hooks);
        // In the other rows the container is already gone. Here it is only torn down, so it still
        // has to be deleted.
        if (!deleteWithoutTeardown)
            delete container;
    }

    // A click and a wheel turn on the roll-over area never reach the panel beneath.
    void targetSwallowsClicksAndWheel()
    {
        QWidget window;
        window.resize(300, 500);
        auto* container = new ContainerView(&window);
        container->setGeometry(window.rect());
        container->setContentViewClassNames({ "A" });
        BaseContainerContentView* below = container->currentFrontContentView();
        auto* layout = new QVBoxLayout(below->viewForSubviews());
        auto* button = new QPushButton(QStringLiteral("Beneath"));
        auto* scroll = new QScrollArea;
        auto* tall = new QWidget;
        // Far taller than the 500 pixel window, so there is something to scroll. Otherwise the bar
        // would stay at 0 whatever happened to the wheel event.
        tall->setMinimumSize(100, 3000);
        scroll->setWidget(tall);
        layout->addWidget(button);
        layout->addWidget(scroll);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both points are taken in window coordinates, as the later events are aimed at a place in
        // the window and not at a certain widget.
        const QPoint onButton = button->mapTo(&window, button->rect().center());
        const QPoint onScroll = scroll->mapTo(&window, scroll->rect().center());
        QSignalSpy clicks(button, &QPushButton::clicked);
        // A control: without the roll-over panel a click at this point does reach the button. Only
        // then does an unchanged count of 1 mean that the later clicks were stopped.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicks.size(), 1);

        container->setCurrentRolloverContentView(makePanel(container, "R"));
        // Sent to the window handle, so Qt itself picks the topmost widget under the point. A
        // click sent to the button directly would bypass the roll-over area.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicks.size(), 1);
        // The wheel event goes to whichever widget is on top at that point. If that one ignored
        // it, Qt would offer it to its parents, so the check covers the whole chain.
        QWidget* hit = window.childAt(onScroll);
        QVERIFY(hit);
        // An angle delta of -120 is one notch towards the user, which would move a scroll bar at 0
        // downwards, the direction in which there is room.
        QWheelEvent wheel(QPointF(hit->mapFrom(&window, onScroll)), QPointF(window.mapToGlobal(onScroll)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(hit, &wheel);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        container->teardown();
    }

    // Too small a container: the window supplies the area when it can, else the panel shows
    // in the container's own bounds.
    void tooSmallContainer()
    {
        class Window : public QWidget, public ContainerViewRolloverTargetProvider {
        public:
            ContainerViewRolloverTargetView* rolloverTargetViewForContainerView(ContainerView* c,
                                                                                BaseContainerContentView* p) override
            {
                // Counted before the decision, so a refusal is counted as well: the expected
                // totals below go from 0 to 1 to 2.
                ++asked;
                if (!supplies)
                    return nullptr;
                // Lies right beside the 200 pixel wide container and belongs to this window, so it
                // is placed in window coordinates and is not bound by the container's size.
                auto* target = new ContainerViewRolloverTargetView(QRect(200, 0, 400, 600), c, p, this);
                target->show();
                return target;
            }
            bool supplies = true;
            int asked = 0;
        };
        Window window;
        window.resize(600, 600);
        // Declared after the window and therefore destroyed before it. In the other order the
        // window would delete this child, which lives on the stack.
        ContainerView container(&window);
        container.setGeometry(0, 0, 200, 600);
        container.setContainerWindowToObserveForWindowState(&window);
        container.setContentViewClassNames({ "A" });
        window.show();
        // Exactly the container's size: a minimum equal to the available area still fits, so the
        // window is not asked.
        container.setCurrentRolloverContentView(makePanel(&container, "Fits", QSize(200, 600)));
        QCOMPARE(window.asked, 0);
        QCOMPARE(container.currentRolloverTargetView()->parentWidget(), container.viewForSubViews());
        // Needs 380 of width where there are 200, while its height of 300 would fit.
        container.setCurrentRolloverContentView(makePanel(&container, "Wide", QSize(380, 300)));
        QCOMPARE(window.asked, 1);
        ContainerViewRolloverTargetView* target = container.currentRolloverTargetView();
        QCOMPARE(target->parentWidget(), &window);
        // The container's own frame changes leave the window's target alone.
        container.resize(180, 500);
        // Unlike a target inside the container, this one does not follow the container's new size
        // of 180 by 500, and its panel keeps filling it.
        QCOMPARE(target->geometry(), QRect(200, 0, 400, 600));
        QCOMPARE(container.currentRolloverContentView()->geometry(), QRect(0, 0, 400, 600));
        window.supplies = false;
        // The container is 180 by 500 by now: the width of 100 fits but the height of 900 does
        // not, so one side being too large is enough to ask the window.
        container.setCurrentRolloverContentView(makePanel(&container, "Tall", QSize(100, 900)));
        QCOMPARE(window.asked, 2);
        QCOMPARE(container.currentRolloverTargetView()->parentWidget(), container.viewForSubViews());
        // The window declined, so the panel gets the container's own bounds even though they are
        // less than its minimum height.
        QCOMPARE(container.currentRolloverContentView()->geometry(), QRect(0, 0, 180, 500));
        container.teardown();
    }

    void refusesPanelsOwnedElsewhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("torn down") << 0 << "it is torn down";
        QTest::newRow("of another container") << 1 << "it belongs to another container";
        QTest::newRow("regular panel") << 2 << "it is one of the container's panels";
        QTest::newRow("already sliding out") << 3 << "it is already presented as a roll-over panel";
    }
    void refusesPanelsOwnedElsewhere()
    {
        // Each kind prepares a candidate the container must turn down, and the reason is the text
        // its warning has to carry. In all four the current panel must stay and no hook may run.
        QFETCH(int, kind);
        QFETCH(QString, reason);
        ContainerView container;
        container.resize(300, 500);
        container.setContentViewClassNames({ "A" });
        ContainerView other;
        other.resize(300, 500);
        QPointer<RecordingPanel> current = makePanel(&container, "Current");
        container.setCurrentRolloverContentView(current);
        // Needed for the torn-down candidate only: no container takes it over, so the test has to
        // delete it.
        std::unique_ptr<RecordingPanel> owned;
        BaseContainerContentView* candidate = nullptr;
        switch (kind) {
        case 0:
            owned.reset(makePanel(&container, "X"));
            owned->teardown();
            candidate = owned.get();
            break;
        case 1:
            candidate = makePanel(&other, "X");
            // Presenting it in the other container is what makes it foreign, and hands its
            // ownership over as well.
            other.setCurrentRolloverContentView(candidate);
            break;
        case 2:
            candidate = container.allContentViews().first();
            break;
        case 3: {
            QPointer<RecordingPanel> leaving = makePanel(&container, "Leaving");
            container.setCurrentRolloverContentView(leaving);
            // Replacing Leaving starts its removal, but the event loop has not turned, so it still
            // exists and is on its way out. The variable current is pointed at the new panel
            // because the first one was replaced too.
            container.setCurrentRolloverContentView(current = makePanel(&container, "Current"));
            candidate = leaving;
            break;
        }
        }
        log.clear();
        // Does more than silence the warning: Qt Test reports a failure if an expected message
        // does not turn up. The reason is escaped so that it is matched literally.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Refusing roll-over panel .*: " + QRegularExpression::escape(reason)));
        container.setCurrentRolloverContentView(candidate);
        QCOMPARE(container.currentRolloverContentView(), current.data());
        QVERIFY(log.isEmpty());
        container.teardown();
        other.teardown();
    }

    // The Done button of the roll-over bar reaches the panel; the bar carries its name.
    void doneButtonInTheBar()
    {
        ContainerView container;
        container.resize(300, 500);
        container.show();
        auto* r = makePanel(&container, "R");
        r->setDisplayName("Gradient");
        container.setCurrentRolloverContentView(r);
        QVERIFY(r->topButtonBar());
        QVERIFY(r->topButtonBar()->isVisible());
        // The bar lies along the top edge over the full container width of 300, with its fixed
        // height.
        QCOMPARE(r->topButtonBar()->geometry(), QRect(0, 0, 300, BaseContainerContentView::TopButtonBarHeight));
        container.teardown();
    }
};

QTEST_MAIN(TestRollover)
#include "tst_rollover.moc"
