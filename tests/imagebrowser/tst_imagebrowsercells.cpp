// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "RecordingBrowserDelegate.h"

#include "controls/imagebrowser/ImageBrowserGroupItemView.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "controls/imagebrowser/ImageBrowserItemViewNameBadge.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QMenu>
#include <QtTest>

namespace {

// Checks how single browser cells and group rows react to the mouse, place their parts and paint.
// Each test gets a fresh recording delegate and a shown 400 by 300 browser, sets items, and then
// drives the cells directly or through Qt events. Results are read from the delegate's counters,
// from the cells' geometry, or from pixels grabbed off the widget, for which solid fills make the
// image easy to find. What the browser does later, such as fetching images or starting an
// animation, is polled with QTRY_VERIFY.
QImage solid(const QColor& color, QSize size = QSize(100, 50))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The bounding box of the pixels that differ from the top-left corner pixel.
QRect inkRect(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    // Starts null, and uniting a null rectangle with another gives the other, so the first
    // differing pixel sets the box. A picture of one colour returns an empty rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Sends one mouse event with a chosen time, which decides whether presses count as one series.
// sendEvent delivers before it returns, so the caller can check the counters at once.
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, quint64 timestamp)
{
    const QPointF local(10, 10);
    // The two button arguments differ on release: the first is the button that changed, the second
    // the buttons still held, which are none by then.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestImageBrowserCells : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickCount_data();
    void clickCount();
    void clicksFromMouseEvents();
    void rightClickShowsTheDelegatesMenu();
    void badgeRects_data();
    void badgeRects();
    void badgeOnlyForANameAtCreation();
    void hoverFollowsThePointer();
    void hoverAnimation();
    void hoverWithoutFrames_data();
    void hoverWithoutFrames();
    void imageRect_data();
    void imageRect();
    void placeholderIsCentredAndFaint_data();
    void placeholderIsCentredAndFaint();
    void groupRowDrawsItsTitle();
    void mainStateChangeRedrawsTheCells();

private:
    // Gives null for a group row, since the cast only succeeds for image cells. The index is the
    // item's place in the list given to setItems.
    ImageBrowserItemView* cellAt(int index) const
    {
        return qobject_cast<ImageBrowserItemView*>(m_fixture->browser->itemViews().at(index));
    }

    // Declared before the fixture and so destroyed after it, because the browser is given only a
    // bare pointer to the delegate.
    std::unique_ptr<RecordingBrowserDelegate> m_delegate;
    std::unique_ptr<BrowserInScrollArea> m_fixture;
};

void TestImageBrowserCells::init()
{
    m_delegate = std::make_unique<RecordingBrowserDelegate>();
    m_fixture = std::make_unique<BrowserInScrollArea>(QSize(400, 300));
    m_fixture->browser->setDelegate(m_delegate.get());
    m_fixture->area->show();
    // Painting and pointer tests need a window that is really on screen, so no test body starts
    // before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->area.get()));
}

// The browser goes first, so that it can't call a delegate that is already deleted.
void TestImageBrowserCells::cleanup()
{
    m_fixture.reset();
    m_delegate.reset();
}

void TestImageBrowserCells::clickCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    QTest::newRow("0 clicks") << 0 << 1 << 0;
    QTest::newRow("1 clicks") << 1 << 1 << 0;
    QTest::newRow("2 double-clicks") << 2 << 0 << 1;
    QTest::newRow("3 nothing") << 3 << 0 << 0;
    QTest::newRow("4 nothing") << 4 << 0 << 0;
}

void TestImageBrowserCells::clickCount()
{
    QFETCH(int, count);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);
    m_fixture->browser->setItems(makeBrowserItems(QStringLiteral("I")));
    // Passes the click count straight to the cell, so this table covers the choice between click,
    // double-click and nothing without depending on event times.
    cellAt(0)->mouseUp(count);
    QCOMPARE(m_delegate->clicks, clicks);
    QCOMPARE(m_delegate->doubleClicks, doubleClicks);
    // Clicking a cell reports to the delegate but leaves the selection alone.
    QVERIFY(m_fixture->browser->selectedItems().isEmpty());
}

void TestImageBrowserCells::clicksFromMouseEvents()
{
    m_fixture->browser->setItems(makeBrowserItems(QStringLiteral("II")));
    ImageBrowserItemView* cell = cellAt(1);
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(m_delegate->clicks, 1);

    // A quick triple click as Qt delivers it: press, release, double-click, release, press,
    // release. The first mouse up clicks, the second double-clicks, the third does nothing.
    m_delegate->clicks = 0;
    // Event times are in milliseconds. The steps of 50 keep the three clicks within one series
    // however slowly the machine runs the test.
    const quint64 t = 100000;
    sendMouse(cell, QEvent::MouseButtonPress, Qt::LeftButton, t);
    sendMouse(cell, QEvent::MouseButtonRelease, Qt::LeftButton, t + 50);
    QCOMPARE(m_delegate->clicks, 1);
    sendMouse(cell, QEvent::MouseButtonDblClick, Qt::LeftButton, t + 100);
    sendMouse(cell, QEvent::MouseButtonRelease, Qt::LeftButton, t + 150);
    QCOMPARE(m_delegate->doubleClicks, 1);
    sendMouse(cell, QEvent::MouseButtonPress, Qt::LeftButton, t + 200);
    sendMouse(cell, QEvent::MouseButtonRelease, Qt::LeftButton, t + 250);
    // The third release carries a count of three, which clickCount expects to be ignored, so both
    // counters stay at one.
    QCOMPARE(m_delegate->clicks, 1);
    QCOMPARE(m_delegate->doubleClicks, 1);

    // Long after, a click again.
    sendMouse(cell, QEvent::MouseButtonPress, Qt::LeftButton, t + 100000);
    // The press before this came 99,750 ms after the last release (200,000 against 100,250), far
    // beyond a double-click interval, so the count starts again at one.
    sendMouse(cell, QEvent::MouseButtonRelease, Qt::LeftButton, t + 100050);
    QCOMPARE(m_delegate->clicks, 2);

    // Group rows take no clicks; a cell that left its browser calls nobody.
    cell->setView(nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(m_delegate->clicks, 2);
}

void TestImageBrowserCells::rightClickShowsTheDelegatesMenu()
{
    m_fixture->browser->setItems(makeBrowserItems(QStringLiteral("I")));
    ImageBrowserItemView* cell = cellAt(0);
    QTest::mouseClick(cell, Qt::RightButton);
    // With returnsMenu unset the delegate answers null, so the cell must have no open menu, and
    // the right button must not count as a click.
    QVERIFY(!cell->openContextMenu());
    QCOMPARE(m_delegate->clicks, 0);

    m_delegate->returnsMenu = true;
    QTest::mouseClick(cell, Qt::RightButton);
    // A guarded pointer turns null when the menu is deleted, which is how the last check sees that
    // it is gone.
    QPointer<QMenu> menu = cell->openContextMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The delegate labels its single action with the item's identifier, so "0" proves that it was
    // asked about this cell's item.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("0"));
    QCOMPARE(m_delegate->clicks, 0);
    // The menu had no parent: the browser disposes of it once it closed.
    menu->close();
    QTRY_VERIFY(!menu);
}

// The frames are placed in a browser 400 wide. The last two start 4 from the left edge and end 4
// from the right (300 + 96 = 396), so a long badge centred on them would stick out and has to be
// pushed back in.
void TestImageBrowserCells::badgeRects_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("placement");
    const QString longName = QStringLiteral("A rather long preset name for a cell");
    QTest::newRow("short name keeps the normal width") << QRect(150, 8, 96, 64) << "Glow"
                                                       << "normal";
    QTest::newRow("long name centred on the cell") << QRect(150, 8, 96, 64) << longName << "centred";
    QTest::newRow("clamped at the left edge") << QRect(4, 80, 96, 64) << longName << "left";
    QTest::newRow("clamped at the right edge") << QRect(300, 80, 96, 64) << longName << "right";
}

void TestImageBrowserCells::badgeRects()
{
    QFETCH(QRect, frame);
    QFETCH(QString, name);
    QFETCH(QString, placement);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("N"));
    // The name is changed before setItems, because a cell decides on its badge when it is created.
    qSharedPointerDynamicCast<ImageBrowserItem>(items.first())->setDisplayName(name);
    m_fixture->browser->setItems(items);
    ImageBrowserItemView* cell = cellAt(0);
    ImageBrowserItemViewNameBadge* badge = cell->nameBadge();
    QVERIFY(badge);
    // The badge is a child of the browser, not of the cell, so the cell's bounds don't clip it
    // when it grows over the neighbours.
    QCOMPARE(badge->parentWidget(), m_fixture->browser);

    cell->setFrame(frame);
    // QRect::bottom() is one less than y + height, hence the + 1. For the frame (150, 8, 96, 64)
    // this gives 71 + 1 - 22 = 50, so the badge is (154, 50, 88, 20) and ends 2 above the cell's
    // bottom.
    const QRect normal(frame.x() + 4, frame.bottom() + 1 - 22, frame.width() - 8, 20);
    QCOMPARE(cell->nameBadgeNormalRect(), normal);
    QCOMPARE(badge->geometry(), normal);

    const int required = int(badge->requiredWidth());
    const QRect expanded = cell->nameBadgeExpandedRect();
    QCOMPARE(expanded.y(), normal.y());
    QCOMPARE(expanded.height(), 20);
    if (placement == QLatin1String("normal")) {
        // A name that fits must not grow on hover: both rectangles are the same.
        QVERIFY(required < normal.width());
        QCOMPARE(expanded, normal);
    } else {
        // Makes sure that the font in use really needs more than the cell's width plus 8, so the
        // placement checks below are not met by a badge that never had to grow.
        QVERIFY(required > frame.width() + 8);
        // Made integral: a half-point origin widens it by one.
        QVERIFY(qAbs(expanded.width() - required) <= 1);
        if (placement == QLatin1String("centred"))
            QVERIFY(qAbs(expanded.center().x() - frame.center().x()) <= 1);
        else if (placement == QLatin1String("left"))
            QCOMPARE(expanded.x(), 0);
        else
            QCOMPARE(expanded.x() + expanded.width(), m_fixture->browser->width());
    }

    // Hovering grows the badge on top of the neighbours; leaving puts it back.
    cell->mouseEntered();
    QVERIFY(badge->hovered());
    QCOMPARE(badge->geometry(), expanded);
    cell->mouseExited();
    QVERIFY(!badge->hovered());
    QCOMPARE(badge->geometry(), normal);
}

// The badge is fixed when the cell is created, while the band reserved for the name follows the
// item's current name. Naming an item later therefore gives its cell a band but no badge.
void TestImageBrowserCells::badgeOnlyForANameAtCreation()
{
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("I"));
    auto item = qSharedPointerDynamicCast<ImageBrowserItem>(items.first());
    item->setImageRef(solid(Qt::red));
    m_fixture->browser->setItems(items);
    ImageBrowserItemView* cell = cellAt(0);
    QVERIFY(!cell->nameBadge());
    QVERIFY(!cell->hasNameBand());
    const QRectF withoutBand = cell->proposedImageRectForImageSize(QSize(100, 50));

    item->setDisplayName(QStringLiteral("Later"));
    m_fixture->browser->setItems(items);
    // The same item object keeps its cell across setItems, which is why no badge appears here.
    QCOMPARE(cellAt(0), cell);
    QVERIFY(!cell->nameBadge());
    QVERIFY(cell->hasNameBand());
    const QRectF withBand = cell->proposedImageRectForImageSize(QSize(100, 50));
    // The image must end above the band and shrink to fit the height that is left.
    QVERIFY(withBand.bottom() <= cell->height() - ImageBrowserItemView::NameBandHeight);
    QVERIFY(withBand.height() < withoutBand.height());

    // A new item object gets a new cell, which has the badge.
    auto replacement = ImageBrowserItem::create();
    replacement->setDisplayName(QStringLiteral("Later"));
    m_fixture->browser->setItems({ replacement });
    QVERIFY(cellAt(0)->nameBadge());
    QTRY_VERIFY(cellAt(0)->nameBadge()->isVisible());
}

void TestImageBrowserCells::hoverFollowsThePointer()
{
    m_fixture->browser->setItems(makeBrowserItems(QStringLiteral("NN")));
    ImageBrowserItemView* first = cellAt(0);
    ImageBrowserItemView* second = cellAt(1);
    QTest::mouseMove(first, QPoint(20, 20));
    QTRY_VERIFY(first->isHovered());
    QVERIFY(first->nameBadge()->hovered());
    QVERIFY(!second->isHovered());
    // Over the first cell's badge the pointer still hovers the cell.
    QTest::mouseMove(first, QPoint(48, first->height() - 10));
    // The point is 10 above the cell's bottom, within the badge's strip, which runs from 22 to 2
    // above it. The badge is a separate widget, so entering it could otherwise look like leaving
    // the cell.
    QVERIFY(first->isHovered());
    QTest::mouseMove(second, QPoint(20, 20));
    QTRY_VERIFY(second->isHovered());
    // Polled separately, since one cell's enter and the other's leave need not have been handled
    // at the same moment.
    QTRY_VERIFY(!first->isHovered());
    QVERIFY(!first->nameBadge()->hovered());
}

void TestImageBrowserCells::hoverAnimation()
{
    m_delegate->hasAnimation = true;
    m_delegate->animationFrames = { solid(Qt::green), solid(Qt::blue), solid(Qt::yellow) };
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("I"));
    qSharedPointerDynamicCast<ImageBrowserItem>(items.first())->setImageRef(solid(Qt::red));
    // The delegate has no picture for item "0", so the red one set above is the only still image
    // that can show.
    m_delegate->nullIdentifiers = { QStringLiteral("0") };
    m_fixture->browser->setItems(items);
    ImageBrowserItemView* cell = cellAt(0);
    // Sampled at the middle of the image rectangle, well away from borders and background.
    const QPoint centre = cell->proposedImageRectForImageSize(QSize(100, 50)).center().toPoint();
    QCOMPARE(cell->grab().toImage().pixelColor(centre), QColor(Qt::red));

    cell->mouseEntered();
    QVERIFY(cell->isHovered());
    // Entering only schedules the animation. It counts as pending first and starts running later,
    // so a pointer that merely passes over needn't start it.
    QVERIFY(cell->isAnimationStartPending());
    QVERIFY(!cell->isAnimationRunning());
    QTRY_VERIFY(cell->isAnimationRunning());
    QCOMPARE(cell->animationImages().size(), 3);
    // Seeing index 1 and then index 0 again shows that the three frames advance and wrap round.
    QTRY_VERIFY(cell->currentAnimationImageIndex() == 1);
    QTRY_VERIFY(cell->currentAnimationImageIndex() == 0);
    // The frame may change between the check above and the grab, so any of the three colours will
    // do. Red would mean that the still image is showing instead.
    const QColor shown = cell->grab().toImage().pixelColor(centre);
    QVERIFY(shown == QColor(Qt::green) || shown == QColor(Qt::blue) || shown == QColor(Qt::yellow));

    cell->mouseExited();
    QVERIFY(!cell->isHovered());
    QVERIFY(!cell->isAnimationRunning());
    // Leaving also drops the frames, and the still image comes back.
    QVERIFY(cell->animationImages().isEmpty());
    QCOMPARE(cell->grab().toImage().pixelColor(centre), QColor(Qt::red));

    // Leaving the visible area stops the frames too.
    cell->mouseEntered();
    QTRY_VERIFY(cell->isAnimationRunning());
    cell->setInBrowserHierarchy(false);
    QVERIFY(!cell->isAnimationRunning());
}

void TestImageBrowserCells::hoverWithoutFrames_data()
{
    QTest::addColumn<bool>("provides");
    QTest::newRow("delegate without animation") << false;
    QTest::newRow("delegate answering no frames") << true;
}

// An animation is scheduled only when the delegate says that it provides one. If it then answers
// with an empty list, the pending state must end without running, and the still image must stay.
void TestImageBrowserCells::hoverWithoutFrames()
{
    QFETCH(bool, provides);
    m_delegate->hasAnimation = provides;
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("I"));
    qSharedPointerDynamicCast<ImageBrowserItem>(items.first())->setImageRef(solid(Qt::red));
    m_fixture->browser->setItems(items);
    ImageBrowserItemView* cell = cellAt(0);
    cell->mouseEntered();
    QCOMPARE(cell->isAnimationStartPending(), provides);
    // Passes at once in the row without animation. In the other it waits until the start has been
    // tried.
    QTRY_VERIFY(!cell->isAnimationStartPending());
    QVERIFY(!cell->isAnimationRunning());
    QVERIFY(cell->animationImages().isEmpty());
    const QPoint centre = cell->proposedImageRectForImageSize(QSize(100, 50)).center().toPoint();
    QCOMPARE(cell->grab().toImage().pixelColor(centre), QColor(Qt::red));
}

// The image keeps its proportions and is centred in what padding and band leave. With the band, 40
// of the 64 height remain, so 100 by 50 becomes 80 by 40 at x = (96 - 80) / 2 = 8. Padding of 6
// cuts that height to 28, giving 56 by 28 at x = 6 + (84 - 56) / 2 = 20.
void TestImageBrowserCells::imageRect_data()
{
    QTest::addColumn<QSizeF>("cell");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("fitted, no band") << QSizeF(96, 64) << false << 0 << QSize(100, 50) << QRectF(0, 8, 96, 48);
    QTest::newRow("above the band") << QSizeF(96, 64) << true << 0 << QSize(100, 50) << QRectF(8, 0, 80, 40);
    QTest::newRow("band and padding") << QSizeF(96, 64) << true << 6 << QSize(100, 50) << QRectF(20, 6, 56, 28);
    QTest::newRow("square in padding") << QSizeF(105, 105) << false << 12 << QSize(64, 64) << QRectF(12, 12, 81, 81);
    // The 97 wide image would be 48.5 high with a margin of 7.75. Floored to 48 and 7 measured
    // from the bottom, its top lies at 64 - 7 - 48 = 9, where flooring from the top would give 7.
    QTest::newRow("floored bottom-up") << QSizeF(97, 64) << false << 0 << QSize(100, 50) << QRectF(0, 9, 97, 48);
    // Padding of 40 on both sides exceeds the height of 64, so there is no room and the rectangle
    // is empty.
    QTest::newRow("padding eats the cell") << QSizeF(96, 64) << false << 40 << QSize(100, 50) << QRectF();
}

void TestImageBrowserCells::imageRect()
{
    QFETCH(QSizeF, cell);
    QFETCH(bool, named);
    QFETCH(int, padding);
    QFETCH(QSize, image);
    QFETCH(QRectF, expected);
    m_fixture->browser->setCellSize(cell);
    m_fixture->browser->setInnerCellPadding(padding);
    m_fixture->browser->setItemBackgroundMode(2);
    // The delegate's picture is prepared before setItems, so that a request can't get the default
    // size or colour.
    m_delegate->imageSize = image;
    m_delegate->imageColor = Qt::red;
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(named ? QStringLiteral("N") : QStringLiteral("I"));
    m_fixture->browser->setItems(items);
    ImageBrowserItemView* view = cellAt(0);
    view->setFrame(QRect(QPoint(10, 10), cell.toSize()));
    // Checks the computed rectangle first. The pixels below then show that painting uses the same
    // one.
    QCOMPARE(view->proposedImageRectForImageSize(image), expected);

    QTRY_VERIFY(qSharedPointerDynamicCast<ImageBrowserItem>(items.first())->hasImage());
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QRect red;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::red))
                red |= QRect(x, y, 1, 1);
    // When nothing red was drawn, the rectangle is still null and converts to an empty QRectF,
    // just what the row with too much padding expects.
    QCOMPARE(QRectF(red), expected);
}

void TestImageBrowserCells::placeholderIsCentredAndFaint_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("plain") << false;
    QTest::newRow("with a display name") << true;
}

void TestImageBrowserCells::placeholderIsCentredAndFaint()
{
    QFETCH(bool, named);
    m_fixture->browser->setItemBackgroundMode(2);
    m_delegate->nullIdentifiers = { QStringLiteral("0") };
    m_fixture->browser->setItems(makeBrowserItems(named ? QStringLiteral("N") : QStringLiteral("I")));
    ImageBrowserItemView* cell = cellAt(0);
    // Waits until the browser has finished asking for images, so what is grabbed is the lasting
    // placeholder of an item without one.
    QTRY_VERIFY(!m_fixture->browser->isCurrentlyCheckingForMissingImages());
    // Grabbing the cell leaves out the name badge, which belongs to the browser, so the ink is the
    // placeholder alone even in the named row.
    const QImage shown = cell->grab().toImage();
    const QRect ink = inkRect(shown);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.width() <= 19 && ink.height() <= 19);
    // The cell is 96 by 64, so its centre is (48, 32). Both rows expect this point: a name band
    // doesn't push the placeholder up. One pixel is allowed for rounding.
    QVERIFY(qAbs(ink.center().x() - 48) <= 1);
    QVERIFY(qAbs(ink.center().y() - 32) <= 1);
    // Half-transparent over the background: no pixel is fully of the label colour.
    const QColor background = shown.pixelColor(0, 0);
    // Finds the pixel whose lightness is farthest from the background's in either direction, so it
    // also works for light ink on a dark background.
    const QColor darkest = [&] {
        QColor found = background;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (qAbs(c.lightness() - background.lightness()) > qAbs(found.lightness() - background.lightness()))
                    found = c;
            }
        return found;
    }();
    // Half opacity should give about half the label's contrast, with some room for rounding. For a
    // black label on white the limit is 255 * 0.55 + 2, about 142, while opaque ink would reach
    // 255.
    const QColor label = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
    QVERIFY(qAbs(darkest.lightness() - background.lightness())
            <= qAbs(label.lightness() - background.lightness()) * 0.55 + 2);
}

void TestImageBrowserCells::groupRowDrawsItsTitle()
{
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("GL"));
    auto plain = qSharedPointerDynamicCast<ImageBrowserGroupItem>(items.at(0));
    // Without its background the row paints only the title, so the ink box measures the text.
    plain->setDrawsBackground(false);
    m_fixture->browser->setItems(items);
    auto* row = qobject_cast<ImageBrowserGroupItemView*>(m_fixture->browser->itemViews().at(0));
    QVERIFY(row);
    // The row is 400 by 24, and insets of 6 at the sides and 3 above and below leave (6, 3, 388,
    // 18).
    QCOMPARE(row->titleRect(), QRectF(6, 3, 400 - 12, 24 - 6));
    const QRect ink = inkRect(row->grab().toImage());
    QVERIFY(!ink.isEmpty());
    QVERIFY(row->titleRect().contains(QRectF(ink)));
    // The title starts at the left by default, close to the inset of 6.
    QVERIFY(ink.left() < 20);

    plain->setTextAlignment(KTTextDrawingHelper::AlignRight);
    const QRect right = inkRect(row->grab().toImage());
    // The title rectangle ends at 6 + 388 = 394, so right-aligned text must reach close to that.
    // The row picks up the new alignment without another setItems.
    QVERIFY(right.right() > 380);

    auto* large = qobject_cast<ImageBrowserGroupItemView*>(m_fixture->browser->itemViews().at(1));
    // The large font has its own measures: a taller row, side insets of 12 and no vertical inset,
    // which leaves (12, 0, 376, 26).
    QCOMPARE(large->height(), 26);
    QCOMPARE(large->titleFont().pixelSize(), 21);
    QCOMPARE(large->titleRect(), QRectF(12, 0, 400 - 24, 26));

    // Rows take no clicks.
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(m_delegate->clicks, 0);
}

void TestImageBrowserCells::mainStateChangeRedrawsTheCells()
{
    // Counts the cell's paint events from outside. Returning false lets each event go on to the
    // cell, so it still paints as usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("II"));
    m_fixture->browser->setItems(items);
    m_fixture->browser->setSelectedItems({ items.at(0) });
    ImageBrowserItemView* cell = cellAt(0);
    QWidget* window = m_fixture->area.get();
    cell->installEventFilter(&counter);
    // Handles the paints that setItems and the selection left waiting, so that they aren't counted
    // as an answer to the signals below.
    QCoreApplication::processEvents();
    counter.paints = 0;

    // Another window's change is not ours.
    QWidget other;
    emit WindowActivityTracker::shared().windowDidResignMain(&other);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    emit WindowActivityTracker::shared().windowDidResignMain(window);
    // Repainting comes through the event loop, so it is polled. The signals are emitted by hand,
    // which keeps the test independent of the window system's own focus changes.
    QTRY_VERIFY(counter.paints > 0);
    counter.paints = 0;
    emit WindowActivityTracker::shared().windowDidBecomeMain(window);
    QTRY_VERIFY(counter.paints > 0);

    // The selection looks different in an inactive window.
    setActiveWindowProvider([window] { return window; });
    // Fixes which window counts as active, so that both looks of the selected cell can be grabbed
    // without moving the real focus.
    const QImage active = cell->grab().toImage();
    setActiveWindowProvider([] { return static_cast<QWidget*>(nullptr); });
    QVERIFY(cell->grab().toImage() != active);
    // The provider is shared beyond this test, so it is cleared to keep the next ones from
    // inheriting it.
    setActiveWindowProvider({});
}

QTEST_MAIN(TestImageBrowserCells)
#include "tst_imagebrowsercells.moc"
