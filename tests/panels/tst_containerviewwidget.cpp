// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPanel.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "panelkit/ContainerView.h"
#include "panelkit/ContainerViewWidget.h"
#include "platform/toolkit/Popover.h"

#include <QTest>

namespace {
// Keeps what the container's user data was while the panel built its views.
class UserDataPanel : public RecordingPanel {
public:
    // The name is fixed here, so this panel's log entries start with "Picker:" although it is
    // registered as "PickerPanel".
    UserDataPanel(ContainerView* container, QStringList* log)
        : RecordingPanel(container, QStringLiteral("Picker"), log)
    {
    }
    void createSubviews() override
    {
        RecordingPanel::createSubviews();
        // Read at this moment because the check is about order: the user data must be set before
        // the panel builds its views, and a later look at the container could not tell. Without a
        // container an invalid QVariant is kept, which differs from the "pick:" string the test
        // hands over.
        userDataSeen = containerView() ? containerView()->userDataForContentViews() : QVariant();
    }
    QVariant userDataSeen;
};
}

// Checks a floating widget that makes its container and panel up front. The first test looks at
// the widget before it is shown and then deletes it; the second opens it at the cursor and closes
// it.
class TestContainerViewWidget : public QObject {
    Q_OBJECT
private:
    QStringList log;

private slots:
    void initTestCase()
    {
        // The factory stays in the shared registry and captures this, and the panels it makes
        // write into the log member, so both rely on this test object outliving them.
        ContainerContentViewRegistry::shared().registerClass(
            QStringLiteral("PickerPanel"), [this](ContainerView* c) { return new UserDataPanel(c, &log); });
    }
    void init() { log.clear(); }

    void panelExistsBeforeShowing_data()
    {
        QTest::addColumn<bool>("withCanvas");
        QTest::newRow("with a canvas") << true;
        QTest::newRow("without") << false;
    }
    void panelExistsBeforeShowing()
    {
        QFETCH(bool, withCanvas);
        ECDocumentCanvasView canvas;
        auto* widget = BaseFloatingWidget::create<ContainerViewWidget>(
            QStringLiteral("PickerPanel"), withCanvas ? &canvas : nullptr, QVariant(QStringLiteral("pick:")));
        ContainerView* container = widget->containerViewForContentViewClass();
        QVERIFY(container);
        QCOMPARE(widget->contentView(), container);
        QCOMPARE(widget->contentViewClass(), QString("PickerPanel"));
        QCOMPARE(container->backgroundMode(), 0);
        QCOMPARE(container->size(), QSize(500, 600));
        QCOMPARE(container->allContentViews().size(), 1);
        // The cast relies on the factory above being the only source of this panel. The QPointer
        // turns null once the panel is deleted, which the last check waits for.
        QPointer<UserDataPanel> panel = static_cast<UserDataPanel*>(container->currentFrontContentView());
        QVERIFY(panel);
        QCOMPARE(panel->userDataSeen, QVariant(QStringLiteral("pick:")));
        QVERIFY(!container->selectionView());
        // With no selection view beside it, the panel gets the container's whole 500 by 600 area.
        QCOMPARE(panel->geometry(), QRect(0, 0, 500, 600));
        QVERIFY(!panel->document());
        QCOMPARE(panel->documentCanvasView(), withCanvas ? &canvas : nullptr);
        log.clear();
        delete widget;
        // Compared straight after the delete, so the hooks must run inside the destructor; the
        // panel object itself may follow later.
        QCOMPARE(log,
                 QStringList({ "Picker:willRemoveAsFrontView", "Picker:didRemoveAsFrontView", "Picker:teardown" }));
        QTRY_VERIFY(!panel);
    }

    // Shown at the cursor it holds the container; closing releases it and the panel.
    void showsAtTheCursor()
    {
        QWidget anchor;
        anchor.resize(400, 300);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QPointer<ContainerViewWidget> widget
            = BaseFloatingWidget::create<ContainerViewWidget>(QStringLiteral("PickerPanel"), nullptr, QVariant());
        QPointer<ContainerView> container = widget->containerViewForContentViewClass();
        // The cursor has to be in place first, since the next call takes its position from it.
        QCursor::setPos(anchor.mapToGlobal(QPoint(120, 80)));
        widget->showAtCursorPositionInView(&anchor);
        QVERIFY(widget->isOpen());
        QVERIFY(widget->containerView()->isAncestorOf(container));
        QVERIFY(container->isVisible());
        QVERIFY(container->currentFrontContentView()->isVisible());
        log.clear();
        widget->close();
        // The test never deletes the widget: closing must do so, and the retry turns the event
        // loop for a deferred deletion.
        QTRY_VERIFY(!widget);
        QVERIFY(log.contains("Picker:teardown"));
        QTRY_VERIFY(!container);
    }
};

QTEST_MAIN(TestContainerViewWidget)
#include "tst_containerviewwidget.moc"
