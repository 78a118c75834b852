// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonBar.h"
#include "controls/ButtonBarItem.h"
#include "controls/ButtonBarItemView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QtTest>

namespace {
QPixmap iconOfWidth(int width, int height = 16)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::black);
    return pixmap;
}

// "L20" = left, icon 20 wide; "C40", "R25"; "X10" = alignment 7 (not laid out).
ButtonBarItemPtr itemFromSpec(const QString& spec, int index)
{
    auto item = ButtonBarItem::create(QStringLiteral("item%1").arg(index));
    const QChar group = spec.at(0);
    // Alignments 0, 1 and 2 put an item in the left, centre or right group. Another letter falls
    // through to 7, which belongs to no group, so its view is created but stays hidden.
    item->setAlignment(group == 'L' ? 0 : group == 'C' ? 1 : group == 'R' ? 2 : 7);
    item->setIcon(iconOfWidth(spec.mid(1).toInt()));
    return item;
}

int titleWidth(const QString& title)
{
    // The float cast drops rounding noise before the ceiling: 40.0000000001 becomes 40.0f and
    // stays 40, where the double would round up to 41.
    return qCeil(float(QFontMetricsF(ButtonBarItemView::titleFont()).horizontalAdvance(title)));
}
}

// Receiver for an item's actions. Each slot logs its name and stores its argument, so a test can
// check the order of the actions and who sent them.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    QObject* lastSender = nullptr;
public slots:
    void down(QObject* sender)
    {
        calls << "down";
        lastSender = sender;
    }
    void up(QObject* sender)
    {
        calls << "up";
        lastSender = sender;
    }
};

// Tests that need a bar build their own, mostly with setItemsAndRebuildWithoutDelay so that the
// views exist at once, then look views up by item and check geometry, state or grabbed pixels.
// Tests with a _data partner run once per row. The tint and the active window provider are global
// state, so init and cleanup set and reset them around every run.
class TestButtonBar : public QObject {
    Q_OBJECT
private slots:
    void init() { ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintLight); }
    void cleanup()
    {
        // opacity() installs a provider that captures a local window by reference. That window is
        // gone once the test returns, so the provider must be dropped before a later test can call
        // it.
        setActiveWindowProvider({});
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(0);
    }

    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QList<int>>("expectedX"); // -1 = hidden
        // Left items start at 8 and leave 12 after each: 8, then 8 + 20 + 12 = 40, and the group
        // ends at 82. The right item sits at 200 - 8 - 25 = 167. The bar's middle would put the
        // centre item at 80, which the left group covers, so it goes halfway between 82 and 155:
        // 82 + (73 - 40) / 2 = 98.5, cut to 98.
        QTest::newRow("three groups") << 200 << QStringList { "L20", "L30", "C40", "R25" }
                                      << QList<int> { 8, 40, 98, 167 };
        QTest::newRow("two right buttons, rightmost first")
            << 200 << QStringList { "R20", "R30" } << QList<int> { 172, 130 };
        // The left group ends at 8 + 20 + 12 = 40, so the centre item can take the true middle of
        // the bar, (300 - 40) / 2 = 130, rather than the middle of the free space.
        QTest::newRow("centre in the middle when it fits")
            << 300 << QStringList { "L20", "C40" } << QList<int> { 8, 130 };
        // The right item takes 167 onwards and a gap of 12 before it, which leaves 8 to 155, or
        // 147 points. The 150 wide item does not fit and is hidden, but the next one is still
        // tried and lands at 8.
        QTest::newRow("wide centre hidden, a narrower one shown")
            << 200 << QStringList { "C150", "C30", "R25" } << QList<int> { -1, 8, 167 };
        QTest::newRow("not laid out") << 200 << QStringList { "X10", "L20" } << QList<int> { -1, 8 };
        // With the gaps kept, the left group ends at 8 + 20 + 12 = 40 and the right one begins at
        // 72 - 12 = 60. The 20 points between cannot hold an item 30 wide, so it is hidden.
        QTest::newRow("centre reaching the right group")
            << 100 << QStringList { "L20", "C30", "R20" } << QList<int> { 8, -1, 72 };
    }

    void layout()
    {
        QFETCH(int, width);
        QFETCH(QStringList, specs);
        QFETCH(QList<int>, expectedX);
        ButtonBar bar;
        bar.resize(width, 30);
        QList<ButtonBarItemPtr> items;
        for (int i = 0; i < specs.size(); ++i)
            items << itemFromSpec(specs.at(i), i);
        bar.setItemsAndRebuildWithoutDelay(items);
        for (int i = 0; i < items.size(); ++i) {
            ButtonBarItemView* view = bar.findViewForItem(items.at(i).data());
            QVERIFY(view);
            const int expected = expectedX.at(i);
            // isVisibleTo asks whether the view would show if the bar did, so the check works
            // although the bar is never shown.
            QCOMPARE(view->isVisibleTo(&bar), expected >= 0);
            if (expected >= 0) {
                QCOMPARE(view->x(), expected);
                QCOMPARE(view->y(), 4);
                QCOMPARE(view->height(), 22);
                QCOMPARE(view->width(), specs.at(i).mid(1).toInt());
            }
        }
    }

    void condensing_data()
    {
        QTest::addColumn<int>("overBy");
        QTest::addColumn<bool>("condensed");
        QTest::newRow("fits exactly") << 0 << false;
        QTest::newRow("one point over") << 1 << true;
    }

    void condensing()
    {
        QFETCH(int, overBy);
        QFETCH(bool, condensed);
        auto left = ButtonBarItem::create("layers");
        left->setIcon(iconOfWidth(16));
        left->setTitle("Layers");
        auto right = ButtonBarItem::create("done");
        right->setTitle("Done");
        right->setAlignment(2);
        auto* zoom = new QWidget;
        zoom->resize(40, 16);
        auto centre = ButtonBarItem::create("zoom");
        centre->setCustomView(zoom);
        centre->setTitle("Zoom");
        centre->setAlignment(1);

        // These widths rebuild the view's own sum: icon 16, a gap of 4, then the title. The button
        // with a title alone has no gap but is held to the minimum of 16.
        const int wLeft = 16 + 4 + titleWidth("Layers");
        const int wRight = qMax(16, titleWidth("Done"));
        const int wCentre = 40 + 4 + titleWidth("Zoom");
        // The narrowest bar that needs no condensing: a margin of 8 and a gap of 12 around the
        // left and the right item, plus the centre item. One point less moves the titles of the
        // left and centre items into their tooltips.
        const int total = (8 + wLeft + 12) + (8 + wRight + 12) + wCentre;

        ButtonBar bar;
        bar.resize(total - overBy, 30);
        bar.setItemsAndRebuildWithoutDelay({ left, centre, right });
        ButtonBarItemView* leftView = bar.findViewForItem(left.data());
        ButtonBarItemView* rightView = bar.findViewForItem(right.data());
        ButtonBarItemView* centreView = bar.findViewForItem(centre.data());
        QCOMPARE(leftView->shouldShowCondensed(), condensed);
        QCOMPARE(centreView->shouldShowCondensed(), condensed);
        QCOMPARE(leftView->width(), condensed ? 16 : wLeft);
        QCOMPARE(leftView->toolTip(), condensed ? QString("Layers") : QString());
        QCOMPARE(centreView->width(), condensed ? 40 : wCentre);
        QCOMPARE(centreView->toolTip(), condensed ? QString("Zoom") : QString());
        // A title-only button keeps its title.
        QCOMPARE(rightView->width(), wRight);
        // The custom view sits after the title, or centred when condensed.
        QCOMPARE(zoom->parentWidget(), centreView);
        // The title's width is cut to a whole number here, not rounded up as in wCentre: a title
        // 30.4 wide puts the widget at 34, while the view is 40 + 4 + 31 = 75 wide.
        QCOMPARE(zoom->x(),
                 condensed ? 0 : int(QFontMetricsF(ButtonBarItemView::titleFont()).horizontalAdvance("Zoom") + 4));

        // The condensed left button shows its icon only: no ink right of it.
        const QImage image = bar.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        bool inkAfterIcon = false;
        for (int x = int((leftView->x() + 16 + 2) * ratio); x < int((leftView->x() + wLeft) * ratio); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // A fully transparent pixel reads as black, lightness 0, so alpha is tested too;
                // otherwise an undrawn background would count as ink.
                if (image.pixelColor(x, y).alpha() > 0 && image.pixelColor(x, y).lightness() < 200)
                    inkAfterIcon = true;
            }
        }
        if (condensed)
            QVERIFY(!inkAfterIcon);
        else
            QVERIFY(inkAfterIcon);
    }

    void requiredWidth_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("custom");
        QTest::addColumn<double>("padding");
        QTest::addColumn<int>("border");
        QTest::addColumn<double>("expected");
        QTest::newRow("icon") << 20 << 0 << 0.0 << 0 << 20.0;
        QTest::newRow("icon and custom view") << 20 << 30 << 0.0 << 0 << 50.0;
        QTest::newRow("below the minimum") << 5 << 0 << 0.0 << 0 << 16.0;
        QTest::newRow("above the maximum") << 0 << 600 << 0.0 << 0 << 500.0;
        QTest::newRow("padding on both sides") << 20 << 0 << 8.0 << 0 << 36.0;
        // Border 1 raises a padding of 0 to 8, giving 20 + 2 * 8 = 36. A padding already set wins:
        // with 3 the next row expects 20 + 2 * 3 = 26.
        QTest::newRow("selected look brings padding 8") << 20 << 0 << 0.0 << 1 << 36.0;
        QTest::newRow("selected look keeps a padding") << 20 << 0 << 3.0 << 1 << 26.0;
        QTest::newRow("opaque look adds none") << 20 << 0 << 0.0 << 2 << 20.0;
    }

    void requiredWidth()
    {
        QFETCH(int, icon);
        QFETCH(int, custom);
        QFETCH(double, padding);
        QFETCH(int, border);
        QFETCH(double, expected);
        auto item = ButtonBarItem::create("item");
        if (icon)
            item->setIcon(iconOfWidth(icon));
        QWidget customView;
        if (custom) {
            customView.resize(custom, 10);
            item->setCustomView(&customView);
        }
        item->setInnerLeftRightPadding(padding);
        item->setBorder(border);
        ButtonBarItemView view(item);
        QCOMPARE(view.requiredWidthForHeight(22), expected);
        // In condensing() the view becomes the custom widget's parent, and a parent deletes its
        // children. This widget lives on the stack and outlives the view, so the item gives it up
        // before the view is destroyed.
        item->setCustomView(nullptr);
    }

    void rebuildsAreCoalescedAndViewsReused()
    {
        ButtonBar bar;
        bar.resize(300, 30);
        auto a = ButtonBarItem::create("a");
        auto b = ButtonBarItem::create("b");
        auto c = ButtonBarItem::create("c");
        // Control does not return to the event loop between the two calls, so they share one
        // pending rebuild, and b is replaced before a view is made for it.
        bar.setItems({ a, b });
        bar.setItems({ a, c });
        QVERIFY(bar.isRebuildPending());
        QCOMPARE(bar.createdViewCount(), 0);
        QTRY_VERIFY(!bar.isRebuildPending());
        QCOMPARE(bar.createdViewCount(), 2); // one rebuild, for the final list
        QVERIFY(bar.findViewForItem(a.data()));
        QVERIFY(!bar.viewForIdentifier("b"));
        QVERIFY(bar.findViewForItem(c.data()));

        // An equal list changes nothing.
        bar.setItems({ a, c });
        QVERIFY(!bar.isRebuildPending());

        // A new item with a known identifier reuses the view, which keeps its own item.
        ButtonBarItemView* viewA = bar.findViewForItem(a.data());
        auto otherA = ButtonBarItem::create("a");
        otherA->setIcon(iconOfWidth(30));
        QPointer<ButtonBarItem> oldItem(a.data());
        // Views are matched by identifier, not by item pointer, so otherA finds the view made for
        // a and no third view is created.
        bar.setItemsAndRebuildWithoutDelay({ otherA });
        QCOMPARE(bar.viewForIdentifier("a"), viewA);
        a.reset(); // the caller lets go; the view still holds it
        QVERIFY(oldItem);
        QCOMPARE(viewA->item(), oldItem.data());
        QCOMPARE(bar.createdViewCount(), 2);
        QTRY_VERIFY(!bar.viewForIdentifier("c"));

        // addItem and removeItem go through the delayed rebuild.
        bar.addItem(b);
        bar.addItem(b);
        QVERIFY(bar.isRebuildPending());
        QTRY_VERIFY(bar.viewForIdentifier("b"));
        QCOMPARE(bar.items().count(), 2);
        bar.removeItem(b);
        QTRY_VERIFY(!bar.viewForIdentifier("b"));
        // The view for "a" still holds the old item, so this removal also has to match by
        // identifier.
        bar.removeViewsForItems({ otherA });
        QVERIFY(!bar.viewForIdentifier("a"));
        QVERIFY(bar.itemViews().isEmpty());
    }

    void actions()
    {
        ActionTarget target;
        ButtonBar bar;
        bar.resize(200, 30);
        auto item = ButtonBarItem::create("act");
        item->setIcon(iconOfWidth(30));
        item->setTarget(&target);
        item->setMouseDownAction("down:");
        item->setMouseUpAction("up:");
        bar.setItemsAndRebuildWithoutDelay({ item });
        bar.show();
        ButtonBarItemView* view = bar.findViewForItem(item.data());

        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(view->mouseIsDown());
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(target.calls, (QStringList { "down", "up" }));
        QCOMPARE(target.lastSender, view);
        QVERIFY(!view->mouseIsDown());

        // Released outside: no up, and the pressed look is gone.
        target.calls.clear();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
        // The view is 30 wide, so x = 100 lies outside it. QTest sends the release straight to the
        // view, as a mouse grab would.
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 5));
        QCOMPARE(target.calls, QStringList { "down" });
        QVERIFY(!view->mouseIsDown());

        // Disabled: presses are ignored.
        target.calls.clear();
        item->setEnabled(false);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(target.calls.isEmpty());
    }

    void opacity_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << true << true << false << 1.0;
        QTest::newRow("disabled") << false << true << false << 0.3;
        QTest::newRow("pressed") << true << true << true << 0.8;
        QTest::newRow("inactive") << true << false << false << 0.6;
        // Disabled and inactive multiply: 0.3 * 0.6 = 0.18. Pressed has no effect once the window
        // is inactive, so the next row expects 0.6 and not 0.8 * 0.6 = 0.48.
        QTest::newRow("disabled, inactive") << false << false << false << 0.18;
        QTest::newRow("pressed, inactive") << true << false << true << 0.6;
    }

    void opacity()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, active);
        QFETCH(bool, pressed);
        QFETCH(double, expected);
        ActionTarget target;
        QWidget window;
        auto* bar = new ButtonBar(&window);
        bar->resize(200, 30);
        auto item = ButtonBarItem::create("op");
        item->setIcon(iconOfWidth(30));
        item->setTarget(&target);
        item->setMouseUpAction("up:");
        bar->setItemsAndRebuildWithoutDelay({ item });
        window.show();
        setActiveWindowProvider([&window, active] { return active ? &window : nullptr; });
        ButtonBarItemView* view = bar->findViewForItem(item.data());
        if (pressed)
            QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
        item->setEnabled(enabled);
        QVERIFY(qAbs(view->drawingOpacity() - expected) < 1e-9);
    }

    void grabShowsDisabledAndInactiveFainter()
    {
        QWidget window;
        // The window paints opaque white behind the bar, so an icon drawn fainter reads as a
        // lighter pixel: black at 0.3 gives a darkness near 76, at 0.6 near 153.
        window.setPalette(QPalette(Qt::white));
        window.setAutoFillBackground(true);
        auto* bar = new ButtonBar(&window);
        bar->resize(200, 30);
        auto on = ButtonBarItem::create("on");
        on->setIcon(iconOfWidth(20));
        auto off = ButtonBarItem::create("off");
        off->setIcon(iconOfWidth(20));
        off->setEnabled(false);
        bar->setItemsAndRebuildWithoutDelay({ on, off });
        window.resize(200, 30);
        window.show();
        auto darkness = [&](ButtonBarItem* item) {
            const QImage image = window.grab().toImage();
            const QRect r = bar->findViewForItem(item)->geometry();
            const qreal ratio = image.devicePixelRatio();
            return 255 - image.pixelColor(int((r.x() + 10) * ratio), int((r.y() + r.height() / 2) * ratio)).lightness();
        };
        setActiveWindowProvider([&window] { return &window; });
        const int enabledActive = darkness(on.data());
        const int disabledActive = darkness(off.data());
        setActiveWindowProvider([] { return static_cast<QWidget*>(nullptr); });
        const int enabledInactive = darkness(on.data());
        QVERIFY(enabledActive > 150);
        QVERIFY(qAbs(disabledActive - enabledActive * 0.3) < 20);
        QVERIFY(qAbs(enabledInactive - enabledActive * 0.6) < 20);
    }

    void grabShowsBackgroundAndSeparators()
    {
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        ButtonBar bar;
        bar.resize(100, 20);
        bar.setBackgroundMode(2);
        bar.setDrawsBottomSeparator(true);
        const QImage image = bar.grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QColor fill = appearance->opaqueBackgroundColorForControls(false);
        QCOMPARE(image.pixelColor(50, int(10 * ratio)).rgb(), fill.rgb());
        QVERIFY(image.pixelColor(50, image.height() - 1).rgb() != fill.rgb());
        QCOMPARE(image.pixelColor(50, 0).rgb(), fill.rgb()); // no top separator
    }

    void teardownTearsTheItemsDown()
    {
        auto item = ButtonBarItem::create("t");
        {
            ButtonBar bar;
            bar.setItemsAndRebuildWithoutDelay({ item });
            // Teardown reaches the item itself, not just its view. The shared pointer keeps the
            // item readable after the bar is gone.
            bar.teardown();
            QVERIFY(item->isTornDown());
            QVERIFY(bar.items().isEmpty());
            bar.setItems({ ButtonBarItem::create("late") }); // ignored after teardown
            QVERIFY(!bar.isRebuildPending());
        }
        QVERIFY(item->identifier().isEmpty());
    }

    void enabledAnnouncedOnlyOnChange()
    {
        auto item = ButtonBarItem::create("e");
        QSignalSpy changes(item.data(), &ButtonBarItem::valueChanged);
        // An item starts enabled, so this call changes nothing. Of the next two only the first
        // does, which leaves one signal.
        item->setEnabled(true);
        item->setEnabled(false);
        item->setEnabled(false);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toString(), QString("enabled"));
    }
};

// Supplies the QApplication that widgets, pixmaps and font metrics need. The moc include follows
// because both Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TestButtonBar)
#include "tst_buttonbar.moc"
