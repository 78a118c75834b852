// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_LayersFixture.h"

#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/support/ECAppearanceHelper.h"
#include "panels/layers/LayersContentViewRowGeometry.h"
#include "platform/toolkit/WindowState.h"
#include "support/TextContrast.h"

#include <QPointer>
#include <QTest>
#include <cmath>

namespace {

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not keep it from
        // being painted.
        return false;
    }
};

}

using G = LayersContentViewRowGeometry;
// Both enums are column types in the data tables below, which requires them to be declared meta
// types at global scope.
Q_DECLARE_METATYPE(G::Stripe)
Q_DECLARE_METATYPE(G::Connector)

class TestLayersRowDrawing : public QObject {
    Q_OBJECT

    std::unique_ptr<LayersTestDefaults> m_defaults;

private slots:
    void initTestCase() { m_defaults = std::make_unique<LayersTestDefaults>(); }
    void cleanupTestCase() { m_defaults.reset(); }

    // The inset grows by 15, 50 and 40 over the first three levels on top of the base: 0 + 15 + 50
    // + 40 = 105 for level 3. Focus mode leaves out the artboard level, so its root has the icon
    // and height of level 1 and the step of 15 disappears: level 1 there is 0 + 50. The height is
    // the icon size plus 6 throughout.
    void metrics_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("height");
        QTest::newRow("container") << 18 << 0 << false << 18 << 24 << 30;
        QTest::newRow("level 1") << 18 << 1 << false << 33 << 48 << 54;
        QTest::newRow("level 2") << 18 << 2 << false << 83 << 28 << 34;
        QTest::newRow("group level 3") << 0 << 3 << false << 105 << 28 << 34;
        QTest::newRow("focus root") << 18 << 0 << true << 18 << 48 << 54;
        QTest::newRow("focus level 1") << 0 << 1 << true << 50 << 28 << 34;
    }

    void metrics()
    {
        QFETCH(int, base);
        QFETCH(int, level);
        QFETCH(bool, focus);
        QFETCH(int, inset);
        QFETCH(int, icon);
        QFETCH(int, height);
        QCOMPARE(G::rowLevelInsetForLevel(base, level, focus), inset);
        QCOMPARE(G::iconViewSizeForRowLevel(level, focus), icon);
        QCOMPARE(G::requiredHeightForRowLevel(level, focus), height);
    }

    // Each row after the first breaks a single condition, so a failure names the condition that
    // was lost.
    void separators_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("previousSelected");
        QTest::addColumn<int>("rowIndex");
        QTest::addColumn<bool>("previousFull");
        QTest::addColumn<bool>("top");
        QTest::newRow("plain") << false << false << 3 << false << true;
        QTest::newRow("selected row") << true << false << 3 << false << false;
        QTest::newRow("below a selection") << false << true << 3 << false << false;
        QTest::newRow("first row") << false << false << 0 << false << false;
        QTest::newRow("under an artboard row") << false << false << 1 << true << false;
    }

    void separators()
    {
        QFETCH(bool, selected);
        QFETCH(bool, previousSelected);
        QFETCH(int, rowIndex);
        QFETCH(bool, previousFull);
        QFETCH(bool, top);
        // Two separate rules that both have to agree: one looks at the selection of the row and
        // its neighbour above, the other at the row's position and whether the row above is a
        // full-width one.
        QCOMPARE(G::drawsSeparators(selected, previousSelected) && G::drawsTopSeparator(rowIndex, previousFull), top);
    }

    // An own label decides first and visibility then picks solid or hatched. A label that is
    // merely inherited draws no stripe, even on a hidden object, while a hidden object without one
    // gets the hatch.
    void stripe_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<G::Stripe>("stripe");
        QTest::newRow("visible, no label") << false << false << true << G::Stripe::None;
        QTest::newRow("hidden, no label: grey hatch") << false << false << false << G::Stripe::Hatched;
        QTest::newRow("hidden with label: hatched label") << true << true << false << G::Stripe::Hatched;
        QTest::newRow("visible with label") << true << true << true << G::Stripe::Solid;
        QTest::newRow("visible, inherited label") << false << true << true << G::Stripe::None;
        QTest::newRow("hidden, inherited label") << false << true << false << G::Stripe::None;
    }

    void stripe()
    {
        QFETCH(bool, label);
        QFETCH(bool, inherited);
        QFETCH(bool, visible);
        QFETCH(G::Stripe, stripe);
        QCOMPARE(G::stripeFor(label, inherited, visible), stripe);
        // The stripe is 4 wide and sits at the right edge over the full height: 200 - 4 = 196.
        QCOMPARE(G::stripeRect(QRectF(0, 0, 200, 34)), QRectF(196, 0, 4, 34));
    }

    // Each case describes one level of one row. The rectangles belong to a row 34 high with an
    // inset of 10, which puts the line, 2 wide, at x 12.
    void connectors_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("previousGroupFirst");
        QTest::addColumn<G::Connector>("connector");
        QTest::addColumn<QList<QRectF>>("rects");
        const QRectF full(12, 0, 2, 34);
        // The stem covers the bottom sixth of the group's row, from about 28.3 to 34, so it meets
        // the line of the member row below it.
        QTest::newRow("expanded group stem") << true << true << true << false << false << G::Connector::Stem
                                             << QList<QRectF>({ QRectF(12, 34 * 5.0 / 6, 2, 34 / 6.0) });
        QTest::newRow("collapsed group") << true << true << false << false << false << G::Connector::None
                                         << QList<QRectF>();
        QTest::newRow("plain object at own level")
            << true << false << false << false << false << G::Connector::None << QList<QRectF>();
        // The first sub-object is the back-most and so the lowest row. The line stops at the
        // middle, 17, and a dot of 10 by 10 is centred there: 8 to 18 across, around the line's
        // centre at 13, and 12 to 22 down.
        QTest::newRow("first member (last row): dot")
            << false << true << false << true << false << G::Connector::EndWithDot
            << QList<QRectF>({ QRectF(12, 0, 2, 17), QRectF(8, 12, 10, 10) });
        QTest::newRow("middle member: full line")
            << false << true << false << false << false << G::Connector::FullLine << QList<QRectF>({ full });
        // The sub-group above was itself the first member, so the outer line has ended at its row
        // and must not continue beside its contents.
        QTest::newRow("below a last sub-group")
            << false << true << false << false << true << G::Connector::None << QList<QRectF>();
        QTest::newRow("container level") << false << false << false << false << false << G::Connector::None
                                         << QList<QRectF>();
    }

    void connectors()
    {
        QFETCH(bool, own);
        QFETCH(bool, group);
        QFETCH(bool, expanded);
        QFETCH(bool, first);
        QFETCH(bool, previousGroupFirst);
        QFETCH(G::Connector, connector);
        QFETCH(QList<QRectF>, rects);
        G::ConnectorLevel level;
        level.isOwnLevel = own;
        level.objectIsGroup = group;
        level.groupIsExpandedWithMembers = expanded;
        level.rowObjectIsFirstSubObject = first;
        level.previousIsGroupAndFirstSubObject = previousGroupFirst;
        // Drawing takes two steps: the flags choose a kind of connector, and the kind alone then
        // decides the rectangles. They are checked apart, so a wrong choice is not reported as
        // wrong geometry.
        QCOMPARE(G::connectorFor(level), connector);
        QCOMPARE(G::connectorRects(connector, 10, 34), rects);
    }

    // The title gets what is left after the icon, a gap of 6 and 16 for each small icon: 120 - 28
    // - 6 = 86, and with four icons 22.
    void titleWidth_data()
    {
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<int>("icons");
        QTest::addColumn<double>("titleWidth");
        QTest::addColumn<bool>("drawn");
        // Content 120 wide with a 28-pt icon leaves 86 for the title.
        QTest::newRow("no icons") << 120.0 << 0 << 86.0 << true;
        QTest::newRow("one icon") << 120.0 << 1 << 70.0 << true;
        QTest::newRow("four icons") << 120.0 << 4 << 22.0 << true;
        // 114 - 34 - 64 leaves exactly 16, which is not enough: the title is drawn just when more
        // than 16 remains.
        QTest::newRow("exactly 16 left") << 114.0 << 4 << 16.0 << false;
        QTest::newRow("five icons") << 120.0 << 5 << 6.0 << false;
    }

    void titleWidth()
    {
        QFETCH(double, contentWidth);
        QFETCH(int, icons);
        QFETCH(double, titleWidth);
        QFETCH(bool, drawn);
        const QRectF content(10, 4, contentWidth, 26);
        const auto rects = G::textRects(content, 28, false, icons);
        // Exact comparison is fine here, as the widths are whole numbers that a double holds
        // without rounding.
        QCOMPARE(rects.title.width(), titleWidth);
        QCOMPARE(rects.title.left(), 10 + 28 + 6 + 16.0 * icons);
        QCOMPARE(rects.drawsTitle, drawn);
        // A subtitle moves the title up and sits below it.
        const auto withSubtitle = G::textRects(content, 28, true, 0);
        // The content's middle is at 4 + 13 = 17. The title normally starts 9 above it, at 8, and
        // a subtitle raises it by 5 to 3. The subtitle starts at 19, indented like the title by 28
        // + 6.
        QCOMPARE(withSubtitle.title.top(), 4 + 13 - 9 - 5.0);
        QCOMPARE(withSubtitle.subtitle, QRectF(44, 4 + 13 - 9 + 11.0, contentWidth - 34, 12));
        // rectForTitle() has its own offset with a subtitle: 15 above the middle gives 2, one
        // higher than the title rectangle of textRects(). Without a subtitle it starts at 8.
        QCOMPARE(G::rectForTitle(content, 28, true).top(), 4 + 13 - 15.0);
        QCOMPARE(G::rectForTitle(content, 28, false).top(), 4 + 13 - 9.0);
    }

    void disclosureTriangle()
    {
        const QRectF a(10, 10, 10, 10);
        // With true the tip points right, at the middle of the right edge; with false it points
        // down, at the middle of the bottom edge.
        QCOMPARE(G::disclosureTriangle(a, true), QPolygonF({ QPointF(10, 10), QPointF(10, 20), QPointF(20, 15) }));
        QCOMPARE(G::disclosureTriangle(a, false), QPolygonF({ QPointF(10, 10), QPointF(20, 10), QPointF(15, 20) }));
        QCOMPARE(G::rightSideButtonsWidth({}), 0);
        // Two buttons of 16 take 48, which is 16 more than their own widths, while an empty list
        // takes no room at all and gets no margin either.
        QCOMPARE(G::rightSideButtonsWidth({ 16, 16 }), 48);
    }

    void selectedBackgroundIsPainted()
    {
        LayersFixture f;
        LayersContentViewBaseRowView* row = f.row("B");
        // Taken before the selection changes, as the reference for both pixel checks below.
        const QImage plain = row->grab().toImage();
        f.canvas->setSelectedObjects({ f.object("B") });
        // The selection reaches the row through the event loop; grabbing earlier could catch the
        // old look.
        QTRY_VERIFY(row->isSelected());
        const QImage selected = row->grab().toImage();
        // Sample a pixel away from icon, text and buttons: the selection gradient is there,
        // and the rounded clip leaves the very corner alone.
        const QPoint probe(row->width() - 60, row->height() - 6);
        QVERIFY(plain.pixelColor(probe) != selected.pixelColor(probe));
        QCOMPARE(selected.pixelColor(0, 0), plain.pixelColor(0, 0));
    }

    // A selected row's name stays readable when its window goes inactive (the selection
    // turns grey there), in the light and the dark look alike.
    void selectedTitleKeepsItsContrast_data()
    {
        QTest::addColumn<int>("tint");
        QTest::addColumn<bool>("active");
        QTest::newRow("light, active") << int(ECAppearanceHelper::GeneralTintLight) << true;
        QTest::newRow("light, inactive") << int(ECAppearanceHelper::GeneralTintLight) << false;
        QTest::newRow("dark, active") << int(ECAppearanceHelper::GeneralTintDark) << true;
        QTest::newRow("dark, inactive") << int(ECAppearanceHelper::GeneralTintDark) << false;
    }

    // Renders a selected row for one combination of tint and window state and measures how far the
    // title's pixels stand out from the background beside them.
    void selectedTitleKeepsItsContrast()
    {
        QFETCH(int, tint);
        QFETCH(bool, active);
        ECAppearanceHelper* look = ECAppearanceHelper::sharedAppearanceHelper();
        // The helper is shared by the whole process, so its setting is kept for restoring. 0
        // stands in when the look follows the platform, because no fixed tint is in force then.
        const int previousTint = look->followsPlatformAppearance() ? 0 : look->generalTint();
        look->setGeneralTint(tint);
        LayersFixture f;
        QWidget* window = f.container->window();
        // Replaces the question of which window is active, so the result does not depend on the
        // desktop giving the test window focus.
        setActiveWindowProvider([window, active]() -> QWidget* { return active ? window : nullptr; });
        f.canvas->setSelectedObjects({ f.object("B") });
        LayersContentViewBaseRowView* row = f.row("B");
        QTRY_VERIFY(row->isSelected());
        const QImage image = row->grab().toImage();
        // On a scaled screen the grabbed image has more pixels than the row has units, so
        // positions have to be multiplied before a pixel is read.
        const qreal ratio = image.devicePixelRatio();
        const QRect title = row->rectForTitle().toAlignedRect();
        QVERIFY(!title.isEmpty());
        // The background just left of the name, and the strongest contrast within it.
        const QColor background = image.pixelColor(int((title.left() - 2) * ratio), int(title.center().y() * ratio));
        const double best
            = strongestContrast(image, QRectF(title.topLeft(), QPointF(title.right(), title.bottom())), background);
        // The window provider and the tint are put back before the verdict, since a failing
        // QVERIFY2 returns from the function at once and would leave them set for later tests.
        setActiveWindowProvider({});
        look->setGeneralTint(previousTint);
        // The light look's white on the active blue sets the bar: about 2.9.
        QVERIFY2(best >= 2.5, qPrintable(QString("contrast %1 on %2").arg(best).arg(background.name())));
    }

    // The selection looks different in an inactive window. A row redrawn while no window
    // is active (a style added from a popover that is closing) must be drawn again when
    // its window becomes active, or it keeps the faded look until the selection changes.
    void selectionLookFollowsWindowActivation_data()
    {
        // Both directions are covered, as a row could react to one event and miss the other.
        QTest::addColumn<bool>("activates");
        QTest::newRow("window becomes active") << true;
        QTest::newRow("window becomes inactive") << false;
    }

    void selectionLookFollowsWindowActivation()
    {
        QFETCH(bool, activates);
        LayersFixture f;
        QWidget* window = f.container->window();
        // Starts with the opposite of the state to be reached. The provider below refers to this
        // local variable, so a later assignment changes its answer without installing a new one.
        QPointer<QWidget> active = activates ? nullptr : window;
        setActiveWindowProvider([&active] { return active.data(); });
        f.canvas->setSelectedObjects({ f.object("B") });
        LayersContentViewBaseRowView* row = f.row("B");
        QTRY_VERIFY(row->isSelected());
        // Adding a filter makes the row redraw while the window is still in the old state, which
        // is the situation described above.
        f.object("B")->addFilter(new ECDropShadowFilter);
        QCoreApplication::processEvents();
        // Drawn now, in the look of the current state.
        QTest::qWait(50);
        // Installed after the pending paints have had time to run, so the redraw caused by the
        // filter is not counted as a reaction to the activation.
        PaintCounter counter;
        row->installEventFilter(&counter);

        // Changed before the event is sent: code that handles the event asks the provider and must
        // already get the new answer.
        active = activates ? window : nullptr;
        QEvent change(activates ? QEvent::WindowActivate : QEvent::WindowDeactivate);
        // The event goes to the window and not to the row, so the row repaints just if the change
        // is passed on to it.
        QCoreApplication::sendEvent(window, &change);
        QTRY_VERIFY(counter.paints > 0);
        row->removeEventFilter(&counter);
        // The provider holds a reference to a local variable and has to be replaced before this
        // function returns.
        setActiveWindowProvider({});
    }
};

QTEST_MAIN(TestLayersRowDrawing)
#include "tst_rowdrawing.moc"
