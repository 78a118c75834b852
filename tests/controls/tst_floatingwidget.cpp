// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseFloatingWidget.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/Popover.h"

#include <QPushButton>
#include <QtTest>

// A widget whose interface file is registered below; it records its hooks.
class RecordingWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    // The constructor only stores the log pointer. The list belongs to the caller and has to live
    // as long as the widget can still run a hook, closing hooks included.
    explicit RecordingWidget(QStringList* log, bool withButtons = false)
        : m_log(log)
        , m_withButtons(withButtons)
    {
    }

protected:
    void addBottomButtons() override
    {
        m_log->append("addBottomButtons");
        if (m_withButtons) {
            // The buttons start without a parent; the layout calls give them one later. Their
            // fixed sizes, 60x20 and 80x20, are what the expected numbers in
            // containerAndBottomButtons are worked out from.
            auto* ok = new QPushButton("OK");
            ok->setFixedSize(60, 20);
            auto* cancel = new QPushButton("Cancel");
            cancel->setFixedSize(80, 20);
            addBottomButton(ok);
            addBottomButton(cancel);
            // Adding a button again must not list it twice: containerAndBottomButtons expects two
            // buttons after these three calls.
            addBottomButton(ok); // already there
        }
    }
    void customizeWindowContentViewAfterCreation(QWidget* view) override
    {
        // The view may be null when the widget has no content, so the name is read only behind a
        // check and "none" is logged instead.
        m_log->append(QStringLiteral("customize %1").arg(view ? view->objectName() : "none"));
    }
    // These overrides only write to the log and do not call the base versions. Each line in the
    // log therefore marks the moment at which the base class reached that hook.
    void interfaceDidLoad() override { m_log->append("interfaceDidLoad"); }
    void widgetDidOpen() override { m_log->append("widgetDidOpen"); }
    void widgetWillClose() override { m_log->append("widgetWillClose"); }
    void widgetDidClose() override { m_log->append("widgetDidClose"); }

private:
    // Borrowed, not deleted here.
    QStringList* m_log;
    bool m_withButtons;
};

// A widget with content made in code and a wider margin of its class.
class CodeWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    CodeWidget()
    {
        // The content is set in the constructor, so this class needs no registered builder. With
        // its margin of 12 on each side, 120x40 becomes a 144x64 container.
        auto* content = new QWidget;
        content->resize(120, 40);
        setContentView(content);
    }
    int defaultContentViewSpacing() const override { return 12; }
};

// It sets no content and no builder is registered under its name, so loading its interface has to
// fail. missingInterfaceFileIsLogged depends on both.
class MissingWidget : public BaseFloatingWidget {
    Q_OBJECT
};

// The widget reaches these slots by name, as "customClose:" below shows. Renaming one still
// compiles, but its line then goes missing from the log.
class Delegate : public QObject {
    Q_OBJECT
public:
    explicit Delegate(QStringList* log)
        : m_log(log)
    {
    }
public slots:
    void widgetWillOpen(QObject* widget)
    {
        // The bool is formatted as a number, so a widget that is passed along gives "delegate
        // willOpen 1" and a null one would give "delegate willOpen 0".
        m_log->append(QStringLiteral("delegate willOpen %1").arg(widget != nullptr));
    }
    void widgetWillClose(QObject*) { m_log->append("delegate willClose"); }
    void widgetDidClose(QObject*) { m_log->append("delegate didClose"); }
    // Runs only when a test names it as the action; it then stands in for widgetWillClose.
    void customClose(QObject*) { m_log->append("delegate customClose"); }

private:
    QStringList* m_log;
};

// Deletes the widget it is told about.
class DeletingTarget : public QObject {
    Q_OBJECT
public slots:
    // A plain delete, not deleteLater: the widget is gone before the call returns to commit().
    void takeResult(QObject* widget) { delete widget; }
};

// Keeps the last widget it received and counts the calls, so a test can tell a commit from a mere
// close and notice a second delivery.
class CommitTarget : public QObject {
    Q_OBJECT
public:
    QObject* committed = nullptr;
    int calls = 0;
public slots:
    void takeResult(QObject* widget)
    {
        committed = widget;
        ++calls;
    }
};

// A hover button that keeps fading while its widget is open.
class FadingButton : public QWidget, public FloatingWidgetFadingVeto {
public:
    // Answers true for whichever widget asks, so the opener's own fading is left alone. Compare
    // openerStaysOpaqueWhileOpen, where an opener without this veto is held at full opacity.
    bool ignoreButtonFadingFromFloatingWidgets(BaseFloatingWidget*) override { return true; }
};

// The tests share one host window and one log, so a test that reads the log clears it first.
// Widgets given this object as parent survive their close and can be shown again; those without a
// parent release themselves some time after closing. Tests therefore watch the latter through a
// QPointer or stop using them once closed.
class TestFloatingWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Without animations an alpha value is final as soon as it is set, so the opacity tests
        // can compare right after the call.
        OpacityHelper::setAnimationsEnabled(false);
        // The builder is registered under the class name, which is how the widget finds it. It
        // hands out a fresh 200x100 view on each call; the container and button sizes expected
        // below start from that size, and the object name turns up in the log as "customize
        // RecordingContent".
        InterfaceLibrary::shared().registerBuilder("RecordingWidget", [](QObject*) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName("RecordingContent");
            content->resize(200, 100);
            return content;
        });
        m_host.resize(500, 400);
        m_host.show();
        // The popovers are anchored to this window, so the tests wait until it is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    }

    void cleanup()
    {
        // Forced, so that widgets which opt out of being closed for others go too. The open-widget
        // registry is static, and one left over would spoil the counts of the next test.
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        // Runs the pending deleteLater calls now, so closed widgets without an owner do not linger
        // into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
    }

    void hooksAndDelegateInOrder()
    {
        QStringList& log = m_log;
        log.clear();
        Delegate delegate(&log);
        // create passes its arguments on to the constructor, here the log pointer.
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setDelegate(&delegate);
        widget->showAtPoint(QPoint(100, 100), &m_host);
        QVERIFY(widget->isOpen());
        widget->close();
        // Loading comes first, and its three hooks end before the delegate hears of the opening.
        // On closing, the widget's own hook runs ahead of the matching delegate call, both for
        // "will" and for "did". As the log is compared straight after close(), all of this has to
        // happen inside the calls themselves and not through the event loop.
        QCOMPARE(log,
                 (QStringList { "addBottomButtons", "customize RecordingContent", "interfaceDidLoad",
                                "delegate willOpen 1", "widgetDidOpen", "widgetWillClose", "delegate willClose",
                                "widgetDidClose", "delegate didClose" }));
    }

    void replacedDelegateSelectorsAndMissingMethods()
    {
        QStringList& log = m_log;
        log.clear();
        Delegate delegate(&log);
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setDelegate(&delegate);
        // The name ends in a colon, as for a method with one argument, and resolves to the slot
        // customClose(QObject*). It replaces the default, so widgetWillClose must stay silent.
        widget->setWidgetWillCloseAction("customClose:");
        widget->setWidgetWillOpenAction("noSuchMethod:"); // skipped silently
        widget->showAtPoint(QPoint(10, 10), &m_host);
        widget->close();
        QVERIFY(log.contains("delegate customClose"));
        QVERIFY(!log.contains("delegate willClose"));
        QVERIFY(!log.contains("delegate willOpen 1"));
    }

    void retainedDelegateGoesWithTheWidget()
    {
        QStringList& log = m_log;
        log.clear();
        // Guarded pointers turn null on deletion, which shows when each delegate dies.
        QPointer<Delegate> owned = new Delegate(&log);
        QPointer<Delegate> replaced = new Delegate(&log);
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setRetainsDelegate(true);
        widget->setDelegate(replaced);
        // Setting a second delegate has to let go of the first one, since the widget retains its
        // delegate. The flush after it also covers a release made through deleteLater.
        widget->setDelegate(owned);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!replaced);
        // The widget takes its current retained delegate with it.
        delete widget;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!owned);

        // Not retained: the delegate is left alone.
        auto* other = BaseFloatingWidget::create<RecordingWidget>(&log);
        QPointer<Delegate> loose = new Delegate(&log);
        other->setDelegate(loose);
        delete other;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(loose);
        // Nobody else owns this delegate, so the test deletes it.
        delete loose.data();
    }

    void secondShowWhileOpenDoesNothing()
    {
        QStringList& log = m_log;
        log.clear();
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        // The first show wins. The two calls after it differ in anchor, edge and size, so if
        // either had an effect, one of the comparisons below would fail.
        widget->showWithRect(QRect(10, 10, 20, 20), &m_host, 1);
        widget->showAtPoint(QPoint(300, 300), &m_host);
        widget->showAttachedToView(&m_host, QSize(50, 50), 3);
        QCOMPARE(log.count("widgetDidOpen"), 1);
        QCOMPARE(widget->popover()->positioningRect(), QRect(10, 10, 20, 20));
        QCOMPARE(widget->popover()->preferredEdge(), 1);
        QCOMPARE(widget->currentSize(), QSize(200, 100));
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets().count(), 1);
    }

    void showVariantsPlaceTheAnchor()
    {
        auto* widget = BaseFloatingWidget::create<CodeWidget>();
        // The parent keeps the widget alive through the closes in this test, so it can be shown
        // three times.
        widget->setParent(this);
        widget->showAtPoint(QPoint(100, 50), &m_host);
        // A point becomes a 32x32 anchor centred on it: 100 - 16 = 84 and 50 - 16 = 34. Moving to
        // (200, 60) gives (184, 44) in the same way.
        QCOMPARE(widget->popover()->positioningRect(), QRect(84, 34, 32, 32));
        QCOMPARE(widget->popover()->preferredEdge(), int(Popover::MinYEdge));
        widget->moveToPoint(QPoint(200, 60));
        QCOMPARE(widget->popover()->positioningRect(), QRect(184, 44, 32, 32));
        widget->close();

        // Attached to a view: its bounds inset by 8; a size with a zero side does not resize.
        widget->showAttachedToView(&m_host, QSize(0, 70), 2);
        // The host is 500x400, so an inset of 8 on each side leaves 484x384 at (8, 8).
        QCOMPARE(widget->popover()->positioningRect(), QRect(8, 8, 484, 384));
        // The width of 0 makes the whole size count as not given. The height of 70 is ignored too,
        // and the content keeps its 120x40.
        QCOMPARE(widget->currentSize(), QSize(120, 40));
        widget->close();
        widget->showAttachedToView(&m_host, QSize(150, 70), 2);
        // With both sides above zero the size is applied, and it means the content, not the
        // container with its margins.
        QCOMPARE(widget->currentSize(), QSize(150, 70));
        QCOMPARE(widget->contentView()->size(), QSize(150, 70));
        widget->close();
        delete widget;
    }

    void containerAndBottomButtons()
    {
        QStringList& log = m_log;
        log.clear();
        auto* plain = BaseFloatingWidget::create<RecordingWidget>(&log);
        plain->setParent(this);
        plain->loadInterfaceAndCreateViewsNow();
        // Loading twice must not build the views or run the hooks again.
        plain->loadInterfaceAndCreateViewsNow(); // once
        QCOMPARE(log.count("interfaceDidLoad"), 1);
        QCOMPARE(plain->sizeRequiredForBottomButtons(), QSize(0, 0));
        // A margin of 8 on each side turns 200x100 into 216x116. Without buttons no row is added.
        QCOMPARE(plain->containerView()->size(), QSize(216, 116));
        QCOMPARE(plain->contentView()->pos(), QPoint(8, 8));

        auto* withButtons = BaseFloatingWidget::create<RecordingWidget>(&log, true);
        withButtons->setParent(this);
        withButtons->loadInterfaceAndCreateViewsNow();
        QCOMPARE(withButtons->bottomButtons().count(), 2);
        // The widths 60 + 80 plus 32 give 172, and the height 20 plus 8 gives 28.
        QCOMPARE(withButtons->sizeRequiredForBottomButtons(), QSize(172, 28));
        // This row lives on the stack and becomes the buttons' parent for a while. They have to
        // move back to the container before the function ends, or the row would delete them as its
        // children; the realign call below does that.
        QWidget row;
        withButtons->alignBottomButtonsInRect(QRect(0, 0, 300, 28), &row);
        // The 172 wide block is centred in 300: (300 - 172) / 2 = 64, plus 8 is 72. The second
        // button starts 8 after the first ends: 72 + 60 + 8 = 140.
        QCOMPARE(withButtons->bottomButtons().at(0)->pos(), QPoint(72, 4));
        QCOMPARE(withButtons->bottomButtons().at(1)->pos(), QPoint(140, 4));
        QCOMPARE(withButtons->bottomButtons().at(0)->parentWidget(), &row);

        // In the container: content above a 28-point row along the bottom.
        withButtons->realignBottomButtonsInContainerRect();
        QWidget* container = withButtons->containerView();
        // The 116 of content and margins plus the 28 of the button row make 144.
        QCOMPARE(container->size(), QSize(216, 144));
        QCOMPARE(withButtons->bottomButtons().at(0)->parentWidget(), container);
        // Here the block is centred over the content's width of 200, which starts at 8: 8 + 14 + 8
        // = 30. The top is 144 - 28 + 4 = 120.
        QCOMPARE(withButtons->bottomButtons().at(0)->geometry(), QRect(8 + (200 - 172) / 2 + 8, 144 - 28 + 4, 60, 20));

        // The size given is that of the content. The popover then needs 300 + 16 = 316 by 150 + 16
        // + 28 = 194, and the buttons follow the new bottom edge to y = 170.
        withButtons->resizeToSize(QSize(300, 150));
        QCOMPARE(withButtons->currentSize(), QSize(300, 150));
        QCOMPARE(withButtons->popover()->contentSize(), QSize(316, 194));
        QCOMPARE(withButtons->contentView()->geometry(), QRect(8, 8, 300, 150));
        QCOMPARE(withButtons->bottomButtons().at(0)->y(), 194 - 28 + 4);

        auto* code = BaseFloatingWidget::create<CodeWidget>();
        code->setParent(this);
        code->loadInterfaceAndCreateViewsNow();
        // The margin comes from the override in CodeWidget, not from the default of 8.
        QCOMPARE(code->contentViewSpacing(), 12);
        QCOMPARE(code->containerView()->size(), QSize(144, 64));
    }

    void missingInterfaceFileIsLogged()
    {
        auto* widget = BaseFloatingWidget::create<MissingWidget>();
        widget->setParent(this);
        // Has to be announced before the show that triggers it. QtTest also fails the test if this
        // warning never comes, so the line checks the message as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, "Widget NIB MissingWidget not found");
        widget->showAtPoint(QPoint(20, 20), &m_host);
        // A missing interface is no reason to refuse opening: the popover appears with a null
        // content view.
        QVERIFY(widget->isOpen());
        QVERIFY(!widget->contentView());
        widget->close();
    }

    void commitAndCancel()
    {
        QStringList& log = m_log;
        log.clear();
        CommitTarget target;
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setParent(this);
        widget->setCommitTarget(&target);
        widget->setCommitAction("takeResult:");
        widget->showAtPoint(QPoint(20, 20), &m_host);
        // commit hands the widget itself to the target's slot and leaves the widget closed.
        widget->commit();
        QCOMPARE(target.calls, 1);
        QCOMPARE(target.committed, widget);
        QVERIFY(!widget->isOpen());

        // Without an action, commit only closes; cancel never commits.
        widget->setCommitAction(QString());
        widget->showAtPoint(QPoint(20, 20), &m_host);
        widget->commit();
        QVERIFY(!widget->isOpen());
        widget->setCommitAction("takeResult:");
        widget->showAtPoint(QPoint(20, 20), &m_host);
        widget->cancel();
        QVERIFY(!widget->isOpen());
        // Still 1 from the first round, which covers both the commit without an action and the
        // cancel with one.
        QCOMPARE(target.calls, 1);
    }

    void commitTargetMayDeleteTheWidget()
    {
        QStringList& log = m_log;
        log.clear();
        DeletingTarget target;
        // The pointer turns null when the target deletes the widget. That happens in the middle of
        // commit(), so nothing in commit() may use the object after the target was called.
        QPointer<BaseFloatingWidget> widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setParent(this);
        widget->setCommitTarget(&target);
        widget->setCommitAction("takeResult:");
        widget->showAtPoint(QPoint(20, 20), &m_host);
        widget->commit();
        QVERIFY(!widget);
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
    }

    void registryCloseAllForcedAndNot()
    {
        QStringList& log = m_log;
        log.clear();
        auto* sticky = BaseFloatingWidget::create<RecordingWidget>(&log);
        auto* normal = BaseFloatingWidget::create<RecordingWidget>(&log);
        // With closing left to the application, neither popover goes away because the other one
        // opens, and both can be open at once.
        sticky->setPopOverClosingBehaviour(Popover::ApplicationDefined);
        normal->setPopOverClosingBehaviour(Popover::ApplicationDefined);
        sticky->setDoNotForceCloseWidgetIfOtherWidgetWillOpen(true);
        QObject opener;
        QObject equalLooking;
        opener.setObjectName("opener");
        // Same name, different object: the opener has to be matched by identity, not by what it
        // looks like.
        equalLooking.setObjectName("opener");
        sticky->setOpenerInformation(&opener);
        // Neither widget has a parent, so both are deleted some time after closing; the guards let
        // the end of the test observe that.
        QPointer<BaseFloatingWidget> stickyGuard(sticky), normalGuard(normal);

        sticky->showAtPoint(QPoint(10, 10), &m_host);
        normal->showAtPoint(QPoint(200, 200), &m_host);
        // The registry lists widgets in the order they were opened.
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets(), (QList<BaseFloatingWidget*> { sticky, normal }));
        QVERIFY(BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(&opener));
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(&equalLooking));

        BaseFloatingWidget::closeCurrentlyOpenWidgets();
        // The unforced call passes over the widget that asked not to be closed for others. Only
        // the forced one below takes it as well.
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets(), (QList<BaseFloatingWidget*> { sticky }));
        QVERIFY(BaseFloatingWidget::isAnyWidgetVisible());
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisibleWithOpenerInformation(&opener));
        QTRY_VERIFY(!stickyGuard && !normalGuard);
    }

    void popoverClosedDirectlyLeavesTheRegistry()
    {
        QStringList& log = m_log;
        log.clear();
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setParent(this);
        widget->showAtPoint(QPoint(10, 10), &m_host);
        // This goes round the widget's own close(), so the widget has to learn of it from its
        // popover, leave the registry and run its closing hook exactly once.
        widget->popover()->close(); // as an outside click does
        QVERIFY(!widget->isOpen());
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
        QCOMPARE(log.count("widgetDidClose"), 1);
    }

    void openerMayDropItsPointer()
    {
        QStringList& log = m_log;
        log.clear();
        QPointer<BaseFloatingWidget> guard;
        {
            auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
            guard = widget;
            widget->showAtPoint(QPoint(10, 10), &m_host);
        } // the opener forgets it
        // If opening had left a deletion pending, it would strike here. An open widget has to stay
        // alive without an owner.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
        QVERIFY(guard->isOpen());
        guard->close();
        QVERIFY(guard); // released later, not inside its own close
        // Turns the event loop until the deferred deletion has run.
        QTRY_VERIFY(!guard);

        // A widget with an owner stays for another show.
        auto* kept = BaseFloatingWidget::create<RecordingWidget>(&log);
        kept->setParent(this);
        QPointer<BaseFloatingWidget> keptGuard(kept);
        kept->showAtPoint(QPoint(10, 10), &m_host);
        kept->close();
        // Would delete the widget if its close had scheduled that. Having a parent is what
        // prevents it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(keptGuard);
        kept->showAtPoint(QPoint(10, 10), &m_host);
        QVERIFY(kept->isOpen());
        delete kept; // destroyed while open: out of the registry
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
    }

    void openerStaysOpaqueWhileOpen()
    {
        QStringList& log = m_log;
        log.clear();
        auto* button = new QWidget(&m_host);
        button->setGeometry(20, 20, 30, 30);
        button->show();
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setParent(this);
        widget->showAttachedToView(button, QSize(), 1);
        QCOMPARE(widget->attachedToView(), button);

        // While the widget is open it holds its opener at 1.0, but it remembers that a fade was
        // asked for.
        OpacityHelper::setAlphaValue(button, 0.5); // the button fades itself out
        QCOMPARE(OpacityHelper::alphaValue(button), 1.0);
        QVERIFY(widget->alphaDidFadeInAttachedToView());
        widget->close();
        // The postponed fade goes all the way to 0.0, not to the 0.5 that was requested.
        QCOMPARE(OpacityHelper::alphaValue(button), 0.0); // faded after the widget is gone
        QVERIFY(!widget->attachedToView());

        // Untouched opener: no fade on close.
        OpacityHelper::setAlphaValue(button, 1.0);
        // The same widget is shown again, so the fade remembered from the first round must not
        // carry over.
        widget->showAttachedToView(button, QSize(), 1);
        widget->close();
        QCOMPARE(OpacityHelper::alphaValue(button), 1.0);
        // The host is shared by all tests, so the button is removed here.
        delete button;
    }

    void openerMayVetoTheOpacity()
    {
        QStringList& log = m_log;
        log.clear();
        auto* button = new FadingButton;
        button->setParent(&m_host);
        button->setGeometry(60, 20, 30, 30);
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log);
        widget->setParent(this);
        widget->showAttachedToView(button, QSize(), 1);
        OpacityHelper::setAlphaValue(button, 0.5);
        // Thanks to the veto the value is taken as set, no fade is remembered, and the close below
        // leaves it at 0.5.
        QCOMPARE(OpacityHelper::alphaValue(button), 0.5);
        QVERIFY(!widget->alphaDidFadeInAttachedToView());
        widget->close();
        QCOMPARE(OpacityHelper::alphaValue(button), 0.5);
        delete button;
    }

    void closeAllFromWithinACloseCallback()
    {
        // A widget closing the others while it closes does not disturb the pass.
        QStringList& log = m_log;
        log.clear();
        auto* first = BaseFloatingWidget::create<RecordingWidget>(&log);
        auto* second = BaseFloatingWidget::create<RecordingWidget>(&log);
        first->setPopOverClosingBehaviour(Popover::ApplicationDefined);
        second->setPopOverClosingBehaviour(Popover::ApplicationDefined);
        // Closing the first widget starts a second pass while the outer one is still going through
        // the open widgets. By the time the outer pass reaches the second widget, it may already
        // be closed.
        connect(first->popover(), &Popover::willClose, this, [] { BaseFloatingWidget::closeCurrentlyOpenWidgets(); });
        first->showAtPoint(QPoint(10, 10), &m_host);
        second->showAtPoint(QPoint(100, 100), &m_host);
        BaseFloatingWidget::closeCurrentlyOpenWidgets();
        QVERIFY(!BaseFloatingWidget::isAnyWidgetVisible());
    }

    void grabShowsContentAndButtons()
    {
        QStringList& log = m_log;
        log.clear();
        auto* widget = BaseFloatingWidget::create<RecordingWidget>(&log, true);
        widget->setParent(this);
        widget->showAtPoint(QPoint(100, 100), &m_host);
        QWidget* window = widget->popover()->window();
        QVERIFY(window->isVisible());
        const QImage image = window->grab().toImage();
        // The grab is measured in device pixels, so it is divided by the pixel ratio first. The
        // height is the 144 of content, margins and button row plus the arrow.
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(216, 144 + Popover::ArrowLength));
        // The bubble is painted below the arrow; the corner above it beside the arrow is clear.
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
        QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0);
        widget->close();
    }

private:
    // The anchor window for the popovers. showVariantsPlaceTheAnchor relies on its 500x400.
    QWidget m_host;
    QStringList m_log; // outlives the widgets the tests leave open
};

// The generated moc file is included after this because classes with Q_OBJECT are defined in this
// source file itself.
QTEST_MAIN(TestFloatingWidget)
#include "tst_floatingwidget.moc"
