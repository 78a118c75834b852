// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPanel.h"

#include "controls/ButtonBar.h"
#include "controls/ButtonBarItemView.h"
#include "controls/PlaceholderView.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/Selector.h"

#include <QGraphicsDropShadowEffect>
#include <QSignalSpy>
#include <QTest>

// Checks the base panel's behaviour inside a real container: its default answers, the placeholder,
// the sliding top bar, the rollover look and the build and teardown rules. Most tests let the
// container create panel "A" through the registry, then change it through its setters, which
// announce a key that the base class reacts to. Views that leave are dropped from their accessor
// at once but deleted later, so the tests hold them in a QPointer and poll. The panels share one
// log, which is registered once and emptied before each test.
class TestBaseContainerContentView : public QObject {
    Q_OBJECT
private:
    QStringList log;

private slots:
    // Registration happens once, while init() runs before every test function and data row. The
    // factories keep the address of this member, so clearing the list is fine but replacing it by
    // another object is not.
    void initTestCase() { registerRecordingPanels(&log); }
    void init() { log.clear(); }

    void defaultAnswers()
    {
        ContainerView container;
        // The plain base class is used because RecordingPanel overrides several of these answers.
        // Declared after the container, the panel is destroyed first, while the container it
        // refers to still exists.
        BaseContainerContentView panel(&container);
        QCOMPARE(panel.displayName(), QString("BaseContainerContentView"));
        QCOMPARE(panel.minimumSize(), QSize(250, 300));
        QCOMPARE(panel.maximumSize(), QSize(400, QWIDGETSIZE_MAX));
        QCOMPARE(panel.requiredSizeForCompleteContentForWidth(300), QSize(0, 0));
        QVERIFY(panel.topButtonBarItems().isEmpty());
        QVERIFY(panel.placeholderString().isNull());
        QVERIFY(BaseContainerContentView::shouldBeAddedToContainerView(&container));
        QCOMPARE(panel.containerView(), &container);
        QVERIFY(!panel.document());
        QVERIFY(panel.selectedObjects().isEmpty());
    }

    void placeholderFollowsItsString()
    {
        ContainerView container;
        container.resize(300, 400);
        container.setContentViewClassNames({ "A" });
        // The cast holds because the factory registered for "A" creates a RecordingPanel.
        auto* panel = static_cast<RecordingPanel*>(container.currentFrontContentView());
        QVERIFY(!panel->placeholderView());
        panel->setPlaceholder("Nothing selected");
        // A QPointer turns null when its object is deleted, which is what the last check of this
        // test waits for.
        QPointer<PlaceholderView> placeholder = panel->placeholderView();
        QVERIFY(placeholder);
        QCOMPARE(placeholder->message(), QString("Nothing selected"));
        QCOMPARE(placeholder->parentWidget(), panel);
        // A plain background colour shows behind the message; "no background" stays clear.
        QVERIFY(!placeholder->backgroundColor().isValid());
        container.setBackgroundMode(4);
        QCOMPARE(placeholder->backgroundColor(), container.principalBackgroundColor().color());
        // Centred in the panel.
        QCOMPARE(placeholder->geometry().center().x(), panel->rect().center().x());
        panel->setPlaceholder("Other");
        // A changed text must reuse the existing view; only the message is replaced.
        QCOMPARE(panel->placeholderView(), placeholder.data());
        QCOMPARE(placeholder->message(), QString("Other"));
        panel->setPlaceholder(QString());
        QVERIFY(!panel->placeholderView());
        // The accessor is already empty on the line before, but the widget itself goes later, so
        // its end is awaited in the event loop.
        QTRY_VERIFY(!placeholder);
    }

    void topBarSlidesInAndLeaves()
    {
        ContainerView container;
        container.resize(300, 400);
        container.show();
        container.setContentViewClassNames({ "A" });
        auto* panel = static_cast<RecordingPanel*>(container.currentFrontContentView());
        // Without items there is no bar, and the content fills the whole panel.
        QCOMPARE(panel->viewForSubviews()->geometry(), QRect(0, 0, 300, 400));
        QList<ButtonBarItemPtr> items;
        items.append(ButtonBarItem::create("Add"));
        panel->setItems(items);
        QPointer<ButtonBar> bar = panel->topButtonBar();
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), panel);
        // It starts just above the panel and slides down with the content.
        QVERIFY(bar->geometry().y() < 0);
        // Both geometries are polled because the slide takes time. At the end the bar takes 32 of
        // the 400 pixels and leaves 368 for the content.
        QTRY_COMPARE(bar->geometry(), QRect(0, 0, 300, 32));
        QTRY_COMPARE(panel->viewForSubviews()->geometry(), QRect(0, 32, 300, 368));
        container.resize(320, 400);
        // Once the bar is in place a resize is laid out immediately, so this compares without
        // waiting: the width follows to 320 and the height stays 400 - 32 = 368.
        QCOMPARE(panel->viewForSubviews()->geometry(), QRect(0, 32, 320, 368));
        // The empty list falls back to the base items, and these are empty for a panel that is not
        // presented as a rollover, so the bar leaves.
        panel->setItems({});
        QVERIFY(!panel->topButtonBar());
        QTRY_COMPARE(panel->viewForSubviews()->geometry(), QRect(0, 0, 320, 400));
        QTRY_VERIFY(!bar);
    }

    void rolloverLook_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QStringList>("identifiers");
        QTest::newRow("named") << "Gradient" << QStringList { "DisplayName", "DoneButton" };
        // The empty string is not null, so displayName() returns it instead of the name "R", and
        // only the Done button is expected.
        QTest::newRow("unnamed") << "" << QStringList { "DoneButton" };
    }
    void rolloverLook()
    {
        QFETCH(QString, displayName);
        QFETCH(QStringList, identifiers);
        ContainerView container;
        RecordingPanel panel(&container, "R", &log);
        panel.setDisplayName(displayName);
        panel.setIsPresentedAsRolloverContentView(true);
        const QList<ButtonBarItemPtr> items = panel.topButtonBarItems();
        QStringList found;
        for (const ButtonBarItemPtr& item : items)
            found << item->identifier();
        QCOMPARE(found, identifiers);
        // A mismatch in the comparison above ends the test, so the list has at least one entry
        // here, and Done is the last one in both rows.
        const ButtonBarItemPtr done = items.last();
        QCOMPARE(done->alignment(), 2);
        QCOMPARE(done->target(), &panel);
        // The action is run through the item's own target and selector, as a click would do. The
        // null sender is harmless because the panel's handler ignores it.
        QVERIFY(invokeSelector(done->target(), done->mouseUpAction(), QVariant::fromValue<QObject*>(nullptr)));
        QCOMPARE(panel.doneClicks, 1);
        // These items were fetched only for inspection and never put into a bar, so the test
        // deletes their views itself.
        for (const ButtonBarItemPtr& item : items)
            delete item->customView();

        // The container never made this panel its front view, so the hook is called by hand to
        // bring up the shadow and the bar.
        panel.willAddAsFrontView();
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(panel.graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 12.0);
        QCOMPARE(shadow->offset(), QPointF(1, 1));
        QVERIFY(panel.topButtonBar());
    }

    void createSubviewsOnceAndTeardownTwice()
    {
        ContainerView container;
        container.setContentViewClassNames({ "A" });
        auto* panel = static_cast<RecordingPanel*>(container.currentFrontContentView());
        QCOMPARE(panel->createCount, 1);
        // Adding the panel a second time must not build its subviews again.
        panel->didAddToContainerView();
        QCOMPARE(panel->createCount, 1);

        // The spy starts before the teardown, so the final count of 0 covers both teardown calls
        // as well as the later key.
        QSignalSpy spy(&container, &ContainerView::valueChanged);
        panel->teardown();
        panel->teardown();
        QVERIFY(!panel->containerView());
        // Torn down, it no longer reports to the container.
        panel->didChangeValueForKey("requiredSizeForCompleteContentForWidth");
        QCOMPARE(spy.size(), 0);
    }
};

// The macro supplies main() with an application object. The test class is declared in this source
// file, so the moc output has to be included after it.
QTEST_MAIN(TestBaseContainerContentView)
#include "tst_basecontainercontentview.moc"
