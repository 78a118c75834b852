// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/PopoverWindow.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/TouchBarStrip.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Shows popovers on host widgets and checks where they land, what closes them and how their
// windows look, then tests widget opacity and touch bars. The placement tests only compute, on a
// screen of 1000 × 800 that they pass in themselves. The others set the content and its size, show
// the popover against a rectangle of a host, and then act on it with events. Animations are
// switched off for the run so that results can be checked right after a call. That switch, the
// standard defaults and the compositing probe are shared by the tests, so a test that changes one
// puts it back.
class TestPopover : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        OpacityHelper::setAnimationsEnabled(false);
        // A failure in initTestCase keeps QTest from running any of the tests, so none goes on
        // without a place for its defaults.
        QVERIFY(m_defaultsDir.isValid());
        // The defaults live in a temporary file, so a run neither depends on the settings of the
        // person running it nor changes them.
        UserDefaults::setStandard(new UserDefaults(m_defaultsDir.filePath("defaults.ini")));
    }
    // Runs while the test object still exists, so the defaults are detached before the directory,
    // a member, is removed.
    void cleanupTestCase() { UserDefaults::setStandard(nullptr); }

    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        // Edges are numbers in these rows: 0 is left of the anchor, 1 below it, 2 right of it and
        // 3 above it.
        QTest::addColumn<int>("preferredEdge");
        QTest::addColumn<int>("expectedEdge");
        QTest::addColumn<QRect>("expectedGeometry");

        const QRect screen(0, 0, 1000, 800);
        const QSize content(200, 100);
        Q_UNUSED(screen);
        Q_UNUSED(content);
        // Anchor 40 × 20 at (400, 300): centre (419, 309) in Qt's inclusive terms.
        const QRect anchor(400, 300, 40, 20);
        // The arrow adds 10 to the side that faces the anchor: 200 × 100 becomes 200 × 110. The
        // anchor's middle is at x 420, so the window starts at 420 - 100 = 320, and its top is the
        // anchor's lower end, 300 + 20 = 320.
        QTest::newRow("below") << anchor << 1 << 1 << QRect(320, 320, 200, 110);
        QTest::newRow("above") << anchor << 3 << 3 << QRect(320, 190, 200, 110);
        // Sideways the arrow widens the window to 210, so it starts at 400 - 210 = 190, centred on
        // y 310: 310 - 50 = 260.
        QTest::newRow("left") << anchor << 0 << 0 << QRect(190, 260, 210, 100);
        QTest::newRow("right") << anchor << 2 << 2 << QRect(440, 260, 210, 100);
        // Near the bottom edge: no room below, so above.
        QTest::newRow("below flips up") << QRect(400, 750, 40, 20) << 1 << 3 << QRect(320, 640, 200, 110);
        // Near the top edge: no room above, so below.
        QTest::newRow("above flips down") << QRect(400, 10, 40, 20) << 3 << 1 << QRect(320, 30, 200, 110);
        // Left needs 210 points and there are 50, so the window starts at the anchor's right side,
        // 50 + 40 = 90.
        QTest::newRow("left flips right") << QRect(50, 300, 40, 20) << 0 << 2 << QRect(90, 260, 210, 100);
        // To the right it would end at 940 + 210 = 1150, past 1000, so it ends where the anchor
        // begins: 900 - 210 = 690.
        QTest::newRow("right flips left") << QRect(900, 300, 40, 20) << 2 << 0 << QRect(690, 260, 210, 100);
        // Exactly fitting below stays below.
        QTest::newRow("fits exactly below") << QRect(400, 670, 40, 20) << 1 << 1 << QRect(320, 690, 200, 110);
        // Slides along the side to stay on screen.
        QTest::newRow("slides right at the left edge") << QRect(0, 300, 40, 20) << 1 << 1 << QRect(0, 320, 200, 110);
        // Centred on x 990 it would run from 890 to 1090, so it is pushed back to 1000 - 200 =
        // 800.
        QTest::newRow("slides left at the right edge")
            << QRect(980, 300, 20, 20) << 1 << 1 << QRect(800, 320, 200, 110);
    }

    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, preferredEdge);
        QFETCH(int, expectedEdge);
        QFETCH(QRect, expectedGeometry);
        // No edge has the number -1, so a placement that failed to report its edge could not pass
        // for left, which is 0.
        int edge = -1;
        const QRect geometry
            = Popover::placement(anchor, QSize(200, 100), preferredEdge, QRect(0, 0, 1000, 800), &edge);
        QCOMPARE(edge, expectedEdge);
        QCOMPARE(geometry, expectedGeometry);
    }

    // Anchors near every edge of the screen: the window stays on the screen, never covers
    // its anchor while there is room beside it, and its arrow can still reach the anchor
    // (the arrow keeps 18 points off the window's corners).
    void placementStaysOnScreen_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("preferredEdge");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<int>("expectedEdge");
        // With its arrow this size needs 710 of the screen's 800 points when it stands above or
        // below, or 510 of 1000 beside the anchor.
        const QSize gallery(500, 700);
        const QSize small(200, 100);
        // The screen is (0, 0, 1000, 800).
        QTest::newRow("right edge, below") << QRect(960, 100, 30, 30) << 1 << gallery << 1;
        QTest::newRow("right edge, above") << QRect(960, 760, 30, 30) << 3 << small << 3;
        QTest::newRow("right edge, right flips left") << QRect(960, 400, 30, 30) << 2 << small << 0;
        // Below has 800 - 130 = 670 points and above has 100, both short of 710. The roomier side
        // wins, and the window is pushed up over the anchor to stay on the screen.
        QTest::newRow("left edge, below") << QRect(10, 100, 30, 30) << 1 << gallery << 1;
        QTest::newRow("left edge, left flips right") << QRect(10, 400, 30, 30) << 0 << small << 2;
        QTest::newRow("top edge, right") << QRect(400, 10, 30, 30) << 2 << gallery << 2;
        QTest::newRow("top edge, above flips below") << QRect(400, 10, 30, 30) << 3 << small << 1;
        QTest::newRow("bottom edge, left") << QRect(600, 760, 30, 30) << 0 << gallery << 0;
        // Left has 400 points for the 510 needed, while right has 1000 - 430 = 570.
        QTest::newRow("bottom edge, left flips right") << QRect(400, 760, 30, 30) << 0 << gallery << 2;
        QTest::newRow("bottom edge, below flips above") << QRect(400, 760, 30, 30) << 1 << small << 3;
        QTest::newRow("top right corner, below") << QRect(950, 20, 30, 30) << 1 << gallery << 1;
        QTest::newRow("bottom left corner, left flips right") << QRect(20, 740, 30, 30) << 0 << gallery << 2;
        // Too tall for either side: the side with more room, pushed back on the screen.
        QTest::newRow("tall, no room above or below") << QRect(100, 300, 30, 30) << 3 << gallery << 1;
        // Needs 410 with the arrow. Left has 300 and right has 400, so neither fits and the right
        // is taken as the roomier.
        QTest::newRow("wide, no room left or right") << QRect(300, 400, 300, 30) << 0 << QSize(400, 200) << 2;
        // Larger than the whole screen: cut to it.
        QTest::newRow("larger than the screen") << QRect(500, 400, 30, 30) << 1 << QSize(1200, 900) << 3;
    }

    void placementStaysOnScreen()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, preferredEdge);
        QFETCH(QSize, content);
        QFETCH(int, expectedEdge);
        const QRect screen(0, 0, 1000, 800);
        int edge = -1;
        const QRect geometry = Popover::placement(anchor, content, preferredEdge, screen, &edge);
        QCOMPARE(edge, expectedEdge);
        QVERIFY2(screen.contains(geometry),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(geometry.x())
                                .arg(geometry.y())
                                .arg(geometry.width())
                                .arg(geometry.height())));
        const bool vertical = edge == Popover::MinYEdge || edge == Popover::MaxYEdge;
        const int arrowRoom
            = vertical ? content.height() + Popover::ArrowLength : content.width() + Popover::ArrowLength;
        // The room between the anchor and the screen's edge on the chosen side. QRect's bottom and
        // right are one less than the true edge, but the ones cancel out: 799 - 129 = 670.
        const int sideRoom = edge == Popover::MinYEdge ? screen.bottom() - anchor.bottom()
            : edge == Popover::MaxYEdge                ? anchor.top() - screen.top()
            : edge == Popover::MinXEdge                ? anchor.left() - screen.left()
                                                       : screen.right() - anchor.right();
        // Covering the anchor is allowed only when the chosen side is too small, as the window
        // must then be pushed back over it.
        if (sideRoom >= arrowRoom)
            QVERIFY(!geometry.intersects(anchor));
        const QPoint tip = Popover::arrowTip(anchor, edge);
        // The arrow needs half its width on either side of the tip, and 8 more to keep clear of
        // the corner.
        constexpr int corner = 8 + Popover::ArrowHalfWidth;
        if (vertical) {
            QVERIFY(tip.x() >= geometry.left() + corner && tip.x() <= geometry.right() - corner);
            // The tip meets the window's edge only if the window was not pushed back. The one is
            // added because QRect's bottom is the last row inside, while the tip lies on the line
            // after it.
            if (sideRoom >= arrowRoom)
                QCOMPARE(tip.y(), edge == Popover::MinYEdge ? geometry.top() : geometry.bottom() + 1);
        } else {
            QVERIFY(tip.y() >= geometry.top() + corner && tip.y() <= geometry.bottom() - corner);
            if (sideRoom >= arrowRoom)
                QCOMPARE(tip.x(), edge == Popover::MaxXEdge ? geometry.left() : geometry.right() + 1);
        }
        // Never larger than asked for, and as large as the screen allows.
        const QSize wanted
            = vertical ? content + QSize(0, Popover::ArrowLength) : content + QSize(Popover::ArrowLength, 0);
        // Content of 1200 × 900 wants 1200 × 910 with the arrow and is cut to 1000 × 800.
        QCOMPARE(geometry.size(), wanted.boundedTo(screen.size()));
    }

    // Popovers take the palette of the window they belong to (the application's dark look is
    // set on its windows), also when it changes while they are open.
    void popoverTakesItsWindowsPalette()
    {
        QWidget host;
        QPalette dark = host.palette();
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        host.setPalette(dark);
        host.resize(400, 300);
        host.show();
        Popover popover;
        auto* content = new QLabel(QStringLiteral("content"));
        popover.setContentWidget(content);
        popover.setContentSize(QSize(120, 60));
        popover.showRelativeToRect(QRect(10, 10, 20, 20), &host, Popover::MinYEdge);
        QWidget* window = popover.window();
        QCOMPARE(window->palette().color(QPalette::Window), QColor(40, 40, 40));
        // The content was given no palette of its own, so the host's colours have to reach it
        // through the popover's window.
        QCOMPARE(content->palette().color(QPalette::WindowText), QColor(230, 230, 230));
        popover.close();
        QPalette light = dark;
        light.setColor(QPalette::Window, QColor(236, 236, 236));
        // The host changes while the popover is closed, so the next show has to pick the new
        // palette up.
        host.setPalette(light);
        popover.showRelativeToRect(QRect(10, 10, 20, 20), &host, Popover::MinYEdge);
        // The pointer is the one from the first show: the popover keeps its window from one
        // showing to the next.
        QCOMPARE(window->palette().color(QPalette::Window), QColor(236, 236, 236));
        // This time the popover is open, and the change has to arrive without another show.
        host.setPalette(dark);
        QCOMPARE(window->palette().color(QPalette::Window), QColor(40, 40, 40));
        popover.close();
    }

    void behavioursMakeTheirWindows_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<int>("windowType");
        // Transient is a Qt::Tool as well, not a Qt::Popup: Qt gives an open popup the mouse
        // first, but the press that closes a transient popover has to reach the control under it.
        QTest::newRow("transient") << int(Popover::Transient) << int(Qt::Tool);
        QTest::newRow("semi-transient") << int(Popover::SemiTransient) << int(Qt::Tool);
        QTest::newRow("application-defined") << int(Popover::ApplicationDefined) << int(Qt::Tool);
    }

    void behavioursMakeTheirWindows()
    {
        QFETCH(int, behavior);
        QFETCH(int, windowType);
        QWidget host;
        host.resize(400, 300);
        host.show();
        Popover popover;
        popover.setBehavior(behavior);
        auto* content = new QLabel(QStringLiteral("content"));
        popover.setContentWidget(content);
        popover.setContentSize(QSize(120, 60));
        popover.showRelativeToRect(QRect(10, 10, 20, 20), &host, Popover::MinYEdge);
        QVERIFY(popover.isShown());
        QWidget* window = popover.window();
        QVERIFY(window);
        QCOMPARE(int(window->windowType()), windowType);
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->parentWidget(), &host);
        QCOMPARE(content->parentWidget(), window);
        // The content gets exactly the size asked for; the arrow's length is added to the window
        // around it.
        QCOMPARE(content->size(), QSize(120, 60));
        popover.close();
        QVERIFY(!window->isVisible());
    }

    void signalsInOrderAndOnce()
    {
        QWidget host;
        host.resize(400, 300);
        host.show();
        Popover popover;
        popover.setBehavior(Popover::ApplicationDefined);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(50, 50));
        QStringList events;
        connect(&popover, &Popover::willShow, this, [&] { events << "willShow"; });
        connect(&popover, &Popover::didShow, this, [&] { events << "didShow"; });
        connect(&popover, &Popover::willClose, this, [&] { events << "willClose"; });
        connect(&popover, &Popover::didClose, this, [&] { events << "didClose"; });
        popover.showRelativeToRect(QRect(0, 0, 10, 10), &host, 1);
        popover.showRelativeToRect(QRect(50, 50, 10, 10), &host, 1); // ignored while shown
        // The ignored second call must not even move the anchor rectangle.
        QCOMPARE(popover.positioningRect(), QRect(0, 0, 10, 10));
        popover.close();
        // Closing a popover that is already closed is silent, so the list below has a single
        // willClose and didClose.
        popover.close();
        QCOMPARE(events, (QStringList { "willShow", "didShow", "willClose", "didClose" }));
    }

    void followsAnchorMovesAndResizes()
    {
        QWidget host;
        host.resize(600, 400);
        auto* anchor = new QWidget(&host);
        anchor->setGeometry(100, 100, 40, 20);
        host.show();
        Popover popover;
        popover.setBehavior(Popover::SemiTransient);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(100, 50));
        popover.showRelativeToRect(anchor->rect(), anchor, Popover::MinYEdge);
        const QPoint before = popover.window()->pos();

        anchor->move(150, 130);
        // The anchor went from (100, 100) to (150, 130), so the popover moves by (50, 30). No
        // event loop runs in between: it follows within the move itself.
        QCOMPARE(popover.window()->pos(), before + QPoint(50, 30));
        host.move(host.pos() + QPoint(7, 9));
        // Adds the host's (7, 9) to the earlier (50, 30). A top-level window's move may be
        // reported late by the window system, so this one waits.
        QTRY_COMPARE(popover.window()->pos(), before + QPoint(57, 39));

        popover.setContentSize(QSize(160, 80));
        // Resizing while open keeps the arrow's length on top of the content's height, 80 + 10 =
        // 90.
        QCOMPARE(popover.window()->size(), QSize(160, 80 + Popover::ArrowLength));
        QCOMPARE(popover.contentWidget()->size(), QSize(160, 80));

        popover.setPositioningRect(QRect(0, 0, 10, 10));
        QCOMPARE(popover.positioningRect(), QRect(0, 0, 10, 10));
    }

    void anchorGoneClosesThePopover()
    {
        QWidget host;
        host.resize(300, 200);
        auto* anchor = new QWidget(&host);
        anchor->setGeometry(10, 10, 20, 20);
        host.show();
        Popover popover;
        // This behaviour does not close on Escape, so it is the loss of the anchor alone that has
        // to close the popover.
        popover.setBehavior(Popover::ApplicationDefined);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(40, 40));
        QSignalSpy didClose(&popover, &Popover::didClose);
        popover.showRelativeToRect(anchor->rect(), anchor, 1);
        delete anchor;
        // The signal has come by the time delete returns, and only once.
        QCOMPARE(didClose.count(), 1);
        QVERIFY(!popover.isShown());
    }

    void transientClosesOnOutsideClickButNotWithItsAlertOpen()
    {
        QWidget host;
        host.resize(600, 400);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Popover popover;
        popover.setBehavior(Popover::Transient);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(100, 60));
        popover.showRelativeToRect(QRect(10, 10, 20, 20), &host, 1);
        QVERIFY(QTest::qWaitForWindowExposed(popover.window()));
        // window() hands out a plain QWidget, and hasVisibleChildDialog belongs to PopoverWindow.
        auto* window = static_cast<PopoverWindow*>(popover.window());

        // An alert opened by the popover: a click outside leaves the popover open.
        Alert alert;
        alert.setMessageText(QStringLiteral("Really?"));
        // The popover's window is the alert's parent, which is what makes the alert count as the
        // popover's own. The empty callback is allowed; the test watches the box instead.
        QMessageBox* box = alert.beginSheetModalForWindow(window, {});
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QVERIFY(window->hasVisibleChildDialog());
        QVERIFY(popover.isShown());
        // The event goes to the popover's window with a position outside its rectangle, and that
        // position is what makes it an outside click.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(-30, -30));
        QVERIFY(popover.isShown());
        // The alert itself still answers the mouse.
        QAbstractButton* ok = box->buttons().value(0);
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!box->isVisible());
        QVERIFY(popover.isShown());

        // Without it, an outside click closes the popover.
        QSignalSpy didClose(&popover, &Popover::didClose);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(-30, -30));
        QTRY_COMPARE(didClose.count(), 1);
        QVERIFY(!popover.isShown());
    }

    // The press that closes a transient popover reaches the control under it, as a person
    // expects: another well opens at once. A click on the popover's own control is that
    // control's to answer, and Escape closes it wherever the focus is.
    void transientLetsTheClosingPressThrough()
    {
        QWidget host;
        host.resize(600, 400);
        auto* anchor = new QPushButton(QStringLiteral("Fill"), &host);
        anchor->setGeometry(10, 10, 80, 30);
        auto* other = new QPushButton(QStringLiteral("Stroke"), &host);
        other->setGeometry(300, 300, 80, 30);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Popover popover;
        popover.setBehavior(Popover::Transient);
        popover.setContentWidget(new QLineEdit);
        popover.setContentSize(QSize(100, 60));
        // As the colour wells do: a click opens it, a second click closes it.
        connect(anchor, &QPushButton::clicked, &popover, [&] {
            // Relies on the popover still being open when its own control is clicked. If the press
            // had already closed it, this would find it closed and open it again, and a second
            // click could never close it.
            if (popover.isShown())
                popover.close();
            else
                popover.showRelativeToRect(anchor->rect(), anchor, Popover::MinYEdge);
        });
        QSignalSpy otherClicked(other, &QPushButton::clicked);

        QTest::mouseClick(anchor, Qt::LeftButton);
        QVERIFY(popover.isShown());
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(!popover.isShown());
        // One click did both jobs: it closed the popover and still arrived at the button.
        QCOMPARE(otherClicked.count(), 1);

        // Presses inside the popover keep it.
        QTest::mouseClick(anchor, Qt::LeftButton);
        QVERIFY(popover.isShown());
        QTest::mouseClick(popover.contentWidget(), Qt::LeftButton);
        QVERIFY(popover.isShown());
        // A click on its own control reaches the control, which closes it.
        QTest::mouseClick(anchor, Qt::LeftButton);
        QVERIFY(!popover.isShown());

        QTest::mouseClick(anchor, Qt::LeftButton);
        QVERIFY(popover.isShown());
        // Sent to the host and not to the popover, since Escape has to work wherever the focus is.
        QTest::keyClick(&host, Qt::Key_Escape);
        QVERIFY(!popover.isShown());
        QCOMPARE(otherClicked.count(), 1);

        // Pointing at a small part of a large view (a handle on the canvas): a press elsewhere
        // on that view closes it and reaches the view.
        auto* canvas = new QPushButton(QStringLiteral("Canvas"), &host);
        canvas->setGeometry(100, 60, 400, 300);
        // A child added to a window that is already visible stays hidden until it is shown.
        canvas->show();
        QSignalSpy canvasClicked(canvas, &QPushButton::clicked);
        popover.showRelativeToRect(QRect(10, 10, 12, 12), canvas, Popover::MinYEdge);
        QVERIFY(popover.isShown());
        // On the canvas, but far from the 12 × 12 rectangle at (10, 10) that the popover points
        // at. Only that rectangle counts as the popover's own control, so the rest of the view is
        // outside.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
        QVERIFY(!popover.isShown());
        QCOMPARE(canvasClicked.count(), 1);
    }

    // Without a compositing manager a see-through window shows black: the popover is then an
    // opaque rectangle; with one it keeps its rounded, see-through outline.
    void opaqueWithoutCompositing_data()
    {
        QTest::addColumn<bool>("composites");
        QTest::newRow("compositing") << true;
        QTest::newRow("no compositing") << false;
    }

    void opaqueWithoutCompositing()
    {
        QFETCH(bool, composites);
        // In place before the popover makes its window, so that the window is set up for the
        // answer under test and not for the desktop the test runs on.
        PopoverWindow::setCompositingProbe([composites] { return composites; });
        QWidget host;
        host.resize(400, 300);
        host.show();
        Popover popover;
        popover.setBehavior(Popover::SemiTransient);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(120, 60));
        popover.showRelativeToRect(QRect(150, 10, 20, 20), &host, Popover::MinYEdge);
        QWidget* window = popover.window();
        QCOMPARE(window->testAttribute(Qt::WA_TranslucentBackground), composites);
        // A see-through window needs no mask, as its transparent pixels give the outline; an
        // opaque one has to be cut to shape.
        QCOMPARE(window->mask().isEmpty(), composites);
        // grab() has the widget paint itself and does not copy the screen, so the alpha values do
        // not depend on the desktop. ARGB32 keeps them readable with qAlpha.
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int clear = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                clear += qAlpha(picture.pixel(x, y)) < 255 ? 1 : 0;
        // The corners beside the arrow are see-through only where the screen can show it.
        QCOMPARE(clear > 0, composites);
        // The popover is below its anchor, so the top left pixel lies in the strip beside the
        // arrow.
        QCOMPARE(qAlpha(picture.pixel(0, 0)) == 255, !composites);
        popover.close();
        // The probe is static and would otherwise go on answering for the popovers of later tests.
        PopoverWindow::setCompositingProbe({});
    }

    // Without compositing the opaque window is shaped to its body and arrow: the arrow's tip
    // at the anchor is part of the window, the strip beside the arrow is not.
    void shapedWithoutCompositing_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("tipOnHost");
        // The middle of the anchor's side that faces the popover: the anchor (150, 10, 20, 20) has
        // its middle at x 160 and ends at y 30.
        QTest::newRow("below") << int(Popover::MinYEdge) << QPoint(160, 30);
        QTest::newRow("above") << int(Popover::MaxYEdge) << QPoint(160, 270);
        QTest::newRow("left") << int(Popover::MinXEdge) << QPoint(300, 150);
        QTest::newRow("right") << int(Popover::MaxXEdge) << QPoint(100, 150);
    }

    void shapedWithoutCompositing()
    {
        QFETCH(int, edge);
        QFETCH(QPoint, tipOnHost);
        PopoverWindow::setCompositingProbe([] { return false; });
        QWidget host;
        host.resize(400, 300);
        host.show();
        Popover popover;
        popover.setBehavior(Popover::SemiTransient);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(120, 60));
        // The anchor is where the arrow points: its side facing the popover meets the tip.
        const QRect anchor = edge == Popover::MinYEdge ? QRect(150, 10, 20, 20)
            : edge == Popover::MaxYEdge                ? QRect(150, 270, 20, 20)
            : edge == Popover::MinXEdge                ? QRect(300, 140, 20, 20)
                                                       : QRect(80, 140, 20, 20);
        popover.showRelativeToRect(anchor, &host, edge);
        // Checked first, because a popover that flipped to the other side would have its tip
        // elsewhere and the points below would mean nothing.
        QCOMPARE(popover.shownEdge(), edge);
        QWidget* window = popover.window();
        const QRegion shape = window->mask();
        QVERIFY(!shape.isEmpty());
        // The mask is in the window's own coordinates, so the tip is carried over from the host's
        // by way of the screen.
        const QPoint tip = window->mapFromGlobal(host.mapToGlobal(tipOnHost));
        // The arrow's tip (a pixel inside it, towards the body) belongs to the window.
        const QPoint towardsBody = edge == Popover::MinYEdge ? QPoint(0, 2)
            : edge == Popover::MaxYEdge                      ? QPoint(0, -3)
            : edge == Popover::MinXEdge                      ? QPoint(-3, 0)
                                                             : QPoint(2, 0);
        // The offsets differ because a tip at the bottom or right lies one past the last pixel. In
        // a window 70 high the tip is at y 70, and 70 - 3 = 67 is the third row from the end, just
        // as 0 + 2 is the third from the start.
        QVERIFY(shape.contains(tip + towardsBody));
        // Every corner of the window lies in the strip beside the arrow: left out.
        for (const QPoint& corner : { QPoint(0, 0), QPoint(window->width() - 1, 0), QPoint(0, window->height() - 1),
                                      QPoint(window->width() - 1, window->height() - 1) }) {
            // Only the two corners on the arrow's side are in the strip; the other two belong to
            // the rectangular body and stay in the mask. A corner's coordinate is either 0 or the
            // last pixel, so above 0 means bottom or right.
            const bool inStrip = (edge == Popover::MinYEdge && corner.y() == 0)
                || (edge == Popover::MaxYEdge && corner.y() > 0) || (edge == Popover::MinXEdge && corner.x() > 0)
                || (edge == Popover::MaxXEdge && corner.x() == 0);
            QCOMPARE(shape.contains(corner), !inStrip);
        }
        popover.close();
        PopoverWindow::setCompositingProbe({});
    }

    void escapeClosesAllButApplicationDefined_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("closes");
        QTest::newRow("semi-transient") << int(Popover::SemiTransient) << true;
        QTest::newRow("application-defined") << int(Popover::ApplicationDefined) << false;
    }

    void escapeClosesAllButApplicationDefined()
    {
        QFETCH(int, behavior);
        QFETCH(bool, closes);
        QWidget host;
        host.resize(300, 200);
        host.show();
        Popover popover;
        popover.setBehavior(behavior);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(40, 40));
        popover.showRelativeToRect(QRect(10, 10, 20, 20), &host, 1);
        // Goes straight to the popover's window, so the result depends on the behaviour and not on
        // where the focus is.
        QTest::keyClick(popover.window(), Qt::Key_Escape);
        QCOMPARE(popover.isShown(), !closes);
    }

    void opacityHelperAnnouncesChanges()
    {
        QWidget widget;
        // A widget that was never given an opacity counts as fully opaque.
        QCOMPARE(OpacityHelper::alphaValue(&widget), 1.0);
        OpacityHelper* helper = OpacityHelper::forWidget(&widget);
        // A widget has one helper, so everyone who connects to it hears the same signal.
        QCOMPARE(OpacityHelper::forWidget(&widget), helper);
        QSignalSpy changed(helper, &OpacityHelper::alphaValueChanged);
        OpacityHelper::setAlphaValue(&widget, 0.4);
        OpacityHelper::setAlphaValue(&widget, 0.4);
        // Setting the value it already has announces nothing.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toReal(), 0.4);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), 0.4);
        OpacityHelper::setAlphaValue(&widget, 7.0); // clamped
        QCOMPARE(OpacityHelper::alphaValue(&widget), 1.0);
        // With animations off, an animation lands at once.
        OpacityHelper::animateAlphaValue(&widget, 0.0, 2500);
        // The 2500 milliseconds are skipped altogether, so the value can be checked with no wait.
        QCOMPARE(OpacityHelper::alphaValue(&widget), 0.0);
    }

    void opacityAnimationReachesItsEnd()
    {
        // Switched on for this test alone and off again at its end, since the other tests check
        // fades and closings without waiting.
        OpacityHelper::setAnimationsEnabled(true);
        QWidget widget;
        OpacityHelper::animateAlphaValue(&widget, 0.25, 30);
        QTRY_COMPARE(OpacityHelper::alphaValue(&widget), 0.25);
        OpacityHelper::setAnimationsEnabled(false);
    }

    void touchBarCustomization()
    {
        int made = 0;
        auto factory = [&made](TouchBar*, const QString& identifier) -> TouchBarItem* {
            // A factory may decline an identifier by returning null, even one on the allowed list.
            if (identifier == "Unknown")
                return nullptr;
            ++made;
            auto* item = new TouchBarItem(identifier);
            item->setView(new QPushButton(identifier));
            item->setCustomizationLabel(identifier + " label");
            return item;
        };
        const QStringList allowed { "Undo", "Redo", "Delete", "Unknown" };
        const QStringList defaults { "Undo", "Redo", TouchBar::FixedSpaceSmallIdentifier, "Delete" };
        {
            TouchBar bar;
            bar.setItemFactory(factory);
            bar.setCustomizationAllowedItemIdentifiers(allowed);
            bar.setDefaultItemIdentifiers(defaults);
            bar.setCustomizationIdentifier("TestTouchBar");
            bar.setPrincipalItemIdentifier("Redo");
            // Nothing has been stored under this identifier yet, so the defaults apply.
            QCOMPARE(bar.itemIdentifiers(), defaults);
            QCOMPARE(bar.principalItemIdentifier(), QString("Redo"));

            TouchBarItem* undo = bar.itemForIdentifier("Undo");
            QVERIFY(undo);
            QCOMPARE(bar.itemForIdentifier("Undo"), undo); // made once
            // Items are made on first request and then kept: listing the identifiers made none,
            // and the second request for Undo added none.
            QCOMPARE(made, 1);
            // A space has its place in the list but no item behind it.
            QVERIFY(!bar.itemForIdentifier(TouchBar::FixedSpaceSmallIdentifier));
            QVERIFY(!bar.itemForIdentifier("Group")); // not shown

            // Not allowed and repeated identifiers are dropped; removed items go.
            QSignalSpy changed(&bar, &TouchBar::itemIdentifiersChanged);
            QPointer<TouchBarItem> undoGuard(undo);
            bar.customize({ "Delete", "Group", "Delete", TouchBar::FlexibleSpaceIdentifier, "Redo" });
            // The flexible space is kept although the allowed list does not name it; Group is not
            // a space and is dropped.
            QCOMPARE(bar.itemIdentifiers(), (QStringList { "Delete", TouchBar::FlexibleSpaceIdentifier, "Redo" }));
            // The whole rearrangement is announced once, not item by item.
            QCOMPARE(changed.count(), 1);
            // The item is already destroyed when customize returns, so the plain pointer from
            // above must not be used from here on.
            QVERIFY(!undoGuard);
            QVERIFY(!bar.itemForIdentifier("Undo"));
        }
        {
            // The choice is remembered under the customization identifier.
            TouchBar bar;
            bar.setItemFactory(factory);
            bar.setCustomizationAllowedItemIdentifiers(allowed);
            bar.setDefaultItemIdentifiers(defaults);
            bar.setCustomizationIdentifier("TestTouchBar");
            // The first bar went with its scope, so this order can only have come from the stored
            // choice.
            QCOMPARE(bar.itemIdentifiers(), (QStringList { "Delete", TouchBar::FlexibleSpaceIdentifier, "Redo" }));
            bar.resetCustomization();
            QCOMPARE(bar.itemIdentifiers(), defaults);
        }
        // A third bar shows that the reset removed the stored choice too, and did not just change
        // the bar it was called on.
        TouchBar fresh;
        fresh.setDefaultItemIdentifiers(defaults);
        fresh.setCustomizationIdentifier("TestTouchBar");
        QCOMPARE(fresh.itemIdentifiers(), defaults);
    }

    void stripFollowsTheFocus()
    {
        auto factory = [](TouchBar*, const QString& identifier) -> TouchBarItem* {
            auto* item = new TouchBarItem(identifier);
            item->setView(new QPushButton(identifier));
            return item;
        };
        TouchBar bar;
        bar.setItemFactory(factory);
        bar.setDefaultItemIdentifiers({ "A" });
        QWidget window;
        auto* provider = new QWidget(&window);
        // The cast makes the variant hold a plain QObject pointer. The property sits on the
        // provider and not on the field inside it, so the strip has to search the focused widget's
        // parents.
        provider->setProperty("touchBar", QVariant::fromValue(static_cast<QObject*>(&bar)));
        auto* field = new QLineEdit(provider);
        // Outside the provider, so no bar is found on the way up from here.
        auto* plain = new QLineEdit(&window);
        plain->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus is given only in an active window, so the focus checks below would fail
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        plain->setFocus();
        QTRY_VERIFY(plain->hasFocus());
        TouchBarStrip strip;
        strip.setFollowsFocus(true);
        // The strip was told to follow while the focus was already on the plain field, and that
        // field offers no bar.
        QVERIFY(!strip.touchBar());
        field->setFocus();
        QTRY_COMPARE(strip.touchBar(), &bar);
        plain->setFocus();
        QTRY_VERIFY(!strip.touchBar());
    }

    void stripShowsTheFocusedWidgetsBar()
    {
        auto factory = [](TouchBar*, const QString& identifier) -> TouchBarItem* {
            auto* item = new TouchBarItem(identifier);
            item->setView(new QPushButton(identifier));
            return item;
        };
        TouchBar bar;
        bar.setItemFactory(factory);
        bar.setDefaultItemIdentifiers({ "A", "B" });

        QWidget provider;
        provider.setProperty("touchBar", QVariant::fromValue(static_cast<QObject*>(&bar)));
        auto* field = new QLineEdit(&provider);
        // The lookup needs neither a visible window nor the focus, only the chain of parents.
        QCOMPARE(TouchBarStrip::touchBarForWidget(field), &bar);

        // Held by pointer so that it can be destroyed before the bar it shows.
        auto strip = std::make_unique<TouchBarStrip>();
        strip->setTouchBar(&bar);
        // Showing a bar moves the views of its items into the strip.
        QCOMPARE(bar.itemForIdentifier("A")->view()->parentWidget(), strip.get());
        bar.customize({ "B" });
        // The strip follows the change on its own, with no second setTouchBar.
        QCOMPARE(bar.itemForIdentifier("B")->view()->parentWidget(), strip.get());
        // The strip going first hands the views back to their items.
        QPointer<QWidget> view = bar.itemForIdentifier("B")->view();
        // A Qt parent deletes its children, so a view still inside the strip would be destroyed
        // here along with it.
        strip.reset();
        QVERIFY(view);
        QVERIFY(!view->parentWidget());
    }

private:
    QTemporaryDir m_defaultsDir;
};

QTEST_MAIN(TestPopover)
#include "tst_popover.moc"
