// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "RecordingBrowserDelegate.h"

#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "controls/imagebrowser/ImageBrowserViewQueryState.h"

#include <QScrollBar>
#include <QThreadPool>
#include <QtTest>

#include <thread>

namespace {

// Collects geometry in the order of itemViews(), so the expected lists in the layout rows must
// follow item order, groups included.
QList<QRect> frames(const ImageBrowserView& browser)
{
    QList<QRect> result;
    for (ImageBrowserBaseItemView* view : browser.itemViews())
        result << view->geometry();
    return result;
}

// The cast gives null for a group item, and the callers use the result without checking it, so
// pass only the index of an image item.
ImageBrowserItemPtr imageItem(const QList<ImageBrowserBaseItemPtr>& items, int index)
{
    return qSharedPointerDynamicCast<ImageBrowserItem>(items.at(index));
}

// A browser whose backing scale the test sets.
class ScaledBrowser : public ImageBrowserView {
public:
    // Writing this field notifies nobody. A test that changes it after the browser has been shown
    // must also call viewDidChangeBackingProperties().
    double scale = 1.0;

protected:
    double backingScaleFactor() const override { return scale; }
};

} // namespace

// Checks the browser view from outside: geometry of the cells, which cells are kept, and how
// images are asked for from a delegate. QtTest runs each private slot as a test and feeds the
// slots ending in _data to the test of the same name. Image requests run on worker threads, so
// those tests poll with the QTRY macros, and hold requests at the delegate's gate when they need
// some still running. A delegate is declared before the fixture that uses it, so that it is
// destroyed later.
class TestImageBrowserView : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void heightIsAtLeastTheVisibleHeight();
    void enlargeCellSize_data();
    void enlargeCellSize();
    void lookUps();
    void setItemsKeepsOnlyBrowserItems();
    void cellsAreReusedByItemObject();
    void selectionIsTheClients();
    void farCellsLeaveTheHierarchy();
    void batchesAreSmallTopMostFirstAndNearTheVisibleRect();
    void nullImageIsAskedAgainOnlyAfterCheck();
    void staleBatchIsNotApplied();
    void scaleChangeRequeriesEverythingButTheFirstScale();
    void noDelegateCallAfterTeardown();
    void noDelegateCallAfterDelegateIsCleared();
    void placeholderIsDrawnOnlyWithoutItems();
    void progressIndicatorStaysUntilRebuild();
    void scrollItemToVisible();
    void narrowerViewportKeepsTheCellInView_data();
    void narrowerViewportKeepsTheCellInView();
};

// The y positions follow from spacing 8, cell height 64 and group height 24. Two rows of cells
// need 8 + 2 * 72 = 152. The left margin fits (width - columns * 104 + 4) / 2, which is 46 for 400
// and three columns.
void TestImageBrowserView::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<int>("height");

    // Cells 96 x 64, spacing 8: three columns in 400, left margin 46.
    QTest::newRow("rows wrap")
        << 400 << "IIII"
        << QList<QRect> { { 46, 8, 96, 64 }, { 150, 8, 96, 64 }, { 254, 8, 96, 64 }, { 46, 80, 96, 64 } } << 152;
    // A group at the top starts at 0 without spacing above it, and the cells follow 8 below its
    // bottom edge: 24 + 8 = 32. The height is 32 + 64 + 8 = 104.
    QTest::newRow("leading group at the top")
        << 400 << "GII" << QList<QRect> { { 0, 0, 400, 24 }, { 46, 32, 96, 64 }, { 150, 32, 96, 64 } } << 104;
    // After the first group the next position is 24 + 8 = 32. The empty stretch between the groups
    // takes another 24 + 8, so the second group lands at 64 and its cell at 64 + 24 + 8 = 96.
    QTest::newRow("group after group leaves g + s")
        << 400 << "GGI" << QList<QRect> { { 0, 0, 400, 24 }, { 0, 64, 400, 24 }, { 46, 96, 96, 64 } } << 168;
    // The two cells end at 72, so the group goes to 80 and the next cell starts a new row at 80 +
    // 24 + 8 = 112. The free third column is not filled from behind the group.
    QTest::newRow("partly filled row closed before group")
        << 400 << "IIGI"
        << QList<QRect> { { 46, 8, 96, 64 }, { 150, 8, 96, 64 }, { 0, 80, 400, 24 }, { 46, 112, 96, 64 } } << 184;
    // Same group position as with the partly filled row: a row that is exactly full must not leave
    // an additional empty row before the group.
    QTest::newRow("full row before group") << 400 << "IIIGI"
                                           << QList<QRect> { { 46, 8, 96, 64 },
                                                             { 150, 8, 96, 64 },
                                                             { 254, 8, 96, 64 },
                                                             { 0, 80, 400, 24 },
                                                             { 46, 112, 96, 64 } }
                                           << 184;
    // Only the group height changes here, and everything below moves with it: cell at 26 + 8 = 34,
    // total 34 + 64 + 8 = 106.
    QTest::newRow("large-font group is 26")
        << 400 << "LI" << QList<QRect> { { 0, 0, 400, 26 }, { 46, 34, 96, 64 } } << 106;
    // A view narrower than a cell shows one column at its left edge, not cells pushed past
    // the right edge.
    QTest::newRow("no cell fits: one column")
        << 100 << "II" << QList<QRect> { { 0, 8, 96, 64 }, { 0, 80, 96, 64 } } << 152;
    // The margin is (401 - 312 + 4) / 2 = 46.5, so the cell spans 46.5 to 142.5. Growing outwards
    // to whole numbers gives 46 to 143, hence a width of 97. The margin is that of three columns
    // although there is just one item.
    QTest::newRow("half-point margin made integral") << 401 << "I" << QList<QRect> { { 46, 8, 97, 64 } } << 80;
    // An empty list still gets the height of one row, 8 + 64 + 8 = 80.
    QTest::newRow("no items") << 400 << "" << QList<QRect> {} << 80;
    // Here width minus spacing is negative. The column count must still come out as one and the
    // margin as 0, not below.
    QTest::newRow("narrower than the spacing")
        << 4 << "II" << QList<QRect> { { 0, 8, 96, 64 }, { 0, 80, 96, 64 } } << 152;
}

void TestImageBrowserView::layout()
{
    QFETCH(int, width);
    QFETCH(QString, kinds);
    QFETCH(QList<QRect>, expected);
    QFETCH(int, height);

    ImageBrowserView browser;
    // The start height of 10 is smaller than any expected height, so a passing height check means
    // that setItems() resized the view.
    browser.resize(width, 10);
    browser.setItems(makeBrowserItems(kinds));
    QCOMPARE(frames(browser), expected);
    QCOMPARE(browser.height(), height);

    const QSizeF required = browser.requiredSizeForEverythingVisibleForWidth(width);
    QCOMPARE(required.height(), double(height));
    // Repeats the column rule independently of the view: one spacing is taken off, then each
    // column needs 96 + 8. Below 112 = 8 + 104 that would give zero columns, so one is used. A
    // width of 400 gives 392 / 104 = 3 columns and a required width of 3 * 104 + 16 = 328.
    const int columns = width >= 112 ? (width - 8) / 104 : 1;
    QCOMPARE(required.width(), columns * 104.0 + 16);
    // Without moving anything.
    QCOMPARE(frames(browser), expected);
}

void TestImageBrowserView::heightIsAtLeastTheVisibleHeight()
{
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.area->show();
    fixture.browser->setItems(makeBrowserItems(QStringLiteral("II")));
    QCOMPARE(fixture.browser->width(), 400);
    // Two cells need only 80, so the viewport's 300 decides the height.
    QCOMPARE(fixture.browser->height(), 300);

    fixture.browser->setItems(makeBrowserItems(QString(30, QLatin1Char('I'))));
    // Thirty items in three columns make ten rows, 728 in all. That is more than the viewport, so
    // now the content decides.
    QCOMPARE(fixture.browser->height(), 8 + 10 * 72);

    // The browser follows the viewport's width.
    fixture.area->resize(200, 300);
    QCOMPARE(fixture.browser->width(), 200);
    // At 200 only one column fits, (200 - 8) / 104 = 1, so the second item moves to the second row
    // at 8 + 72 = 80.
    QCOMPARE(fixture.browser->itemViews().at(1)->geometry().topLeft(), QPoint(50, 80));
}

void TestImageBrowserView::enlargeCellSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSizeF>("cell");
    QTest::addColumn<QSizeF>("expected");

    // (400 - 8 - 3 * 104) / 3 = 26 more per cell; height kept in proportion.
    QTest::newRow("three columns share the rest") << 400 << QSizeF(96, 64) << QSizeF(122, 64 * 122 / 96.0);
    // 320 - 8 = 312 is exactly 3 * 104, which leaves nothing to share out.
    QTest::newRow("exact fit unchanged") << 320 << QSizeF(96, 64) << QSizeF(96, 64);
    // 96 < 400 - 8 < 104: no whole cell plus spacing fits, nothing to divide by.
    QTest::newRow("between w and w + s") << 106 << QSizeF(96, 64) << QSizeF(96, 64);
    QTest::newRow("narrower than a cell") << 50 << QSizeF(96, 64) << QSizeF(96, 64);
    // Keeping the proportion divides by the cell width, so a width of zero has to come back
    // unchanged.
    QTest::newRow("zero-width cell") << 400 << QSizeF(0, 64) << QSizeF(0, 64);
}

void TestImageBrowserView::enlargeCellSize()
{
    QFETCH(int, width);
    QFETCH(QSizeF, cell);
    QFETCH(QSizeF, expected);

    ImageBrowserView browser;
    browser.resize(width, 100);
    browser.setCellSize(cell);
    browser.enlargeCellSizeForCurrentWidthToFillWidth();
    QCOMPARE(browser.cellSize(), expected);
}

void TestImageBrowserView::lookUps()
{
    ImageBrowserView browser;
    auto shared = std::make_shared<int>(7);
    QObject object;
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("IGII"));
    items.at(0)->setRepresentedObject(QVariant::fromValue(&object));
    items.at(1)->setIdentifier(QStringLiteral("same"));
    items.at(2)->setIdentifier(QStringLiteral("same"));
    items.at(2)->setUserInfo(QStringLiteral("filter"));
    items.at(3)->setUserInfo(QVariant::fromValue(shared));
    browser.setItems(items);

    // Items 1 and 2 share this identifier, and the first one in list order is returned.
    QCOMPARE(browser.itemWithIdentifier(QStringLiteral("same")), items.at(1));
    QVERIFY(!browser.itemWithIdentifier(QStringLiteral("none")));
    QCOMPARE(browser.itemWithRepresentedObject(QVariant::fromValue(&object)), items.at(0));
    QObject other;
    QVERIFY(!browser.itemWithRepresentedObject(QVariant::fromValue(&other)));
    // An invalid value finds nothing, although items 2 and 3 were given no represented object
    // here.
    QVERIFY(!browser.itemWithRepresentedObject(QVariant()));
    QCOMPARE(browser.itemWithUserInfo(QVariant::fromValue(shared)), items.at(3));
    // Both ints hold 7 but are separate objects. This look-up compares the user info by identity,
    // while itemWithUserInfoEquals() compares by value, as the string checks below show.
    QVERIFY(!browser.itemWithUserInfo(QVariant::fromValue(std::make_shared<int>(7))));
    QCOMPARE(browser.itemWithUserInfoEquals(QStringLiteral("filter")), items.at(2));
    QVERIFY(!browser.itemWithUserInfoEquals(QStringLiteral("other")));
}

void TestImageBrowserView::setItemsKeepsOnlyBrowserItems()
{
    class OtherItem : public ImageBrowserBaseItem { };
    ImageBrowserView browser;
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("IG"));
    // Must come before setItems(). QtTest also fails the test if the announced warning never
    // appears, so this checks that the foreign item is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("neither an image nor a group item"));
    // Of the five entries, the null pointer, the foreign type and the second occurrence of item 0
    // are dropped. What remains keeps its order.
    browser.setItems(
        { items.at(0), ImageBrowserBaseItemPtr(), QSharedPointer<OtherItem>::create(), items.at(1), items.at(0) });
    QCOMPARE(browser.items(), items);
    QCOMPARE(browser.itemViews().size(), 2);
}

void TestImageBrowserView::cellsAreReusedByItemObject()
{
    ImageBrowserView browser;
    browser.resize(400, 300);
    const QList<ImageBrowserBaseItemPtr> first = makeBrowserItems(QStringLiteral("IIG"));
    browser.setItems(first);
    const QList<ImageBrowserBaseItemView*> firstViews = browser.itemViews();
    // A QPointer turns null when the cell is deleted, which a raw pointer from firstViews would
    // not show.
    QPointer<ImageBrowserBaseItemView> dropped = firstViews.at(1);

    // Same identifier, other object: a new cell.
    auto lookalike = ImageBrowserItem::create();
    lookalike->setIdentifier(first.at(0)->identifier());
    // The group moves from last to first and image 0 from first to last, so reuse has to go by
    // item object and not by position. The item at index 1 is left out, which makes its cell
    // surplus.
    browser.setItems({ first.at(2), lookalike, first.at(0) });

    const QList<ImageBrowserBaseItemView*> views = browser.itemViews();
    QCOMPARE(views.size(), 3);
    QCOMPARE(views.at(0), firstViews.at(2));
    QCOMPARE(views.at(2), firstViews.at(0));
    // The list still holds the pointer of the dropped cell. It is only compared here and must not
    // be dereferenced.
    QVERIFY(!firstViews.contains(views.at(1)));
    QVERIFY(qobject_cast<ImageBrowserItemView*>(views.at(1)));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(views.at(i)->item(), browser.items().at(i));
    QCOMPARE(browser.itemViewForItem(lookalike), views.at(1));

    // The dropped cell has let go of the browser and goes away.
    QVERIFY(!dropped || !dropped->view());
    // Waits with the event loop running, so both immediate and deferred deletion pass.
    QTRY_VERIFY(!dropped);
}

void TestImageBrowserView::selectionIsTheClients()
{
    RecordingBrowserDelegate delegate;
    BrowserInScrollArea fixture;
    fixture.browser->setDelegate(&delegate);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("III"));
    fixture.browser->setItems(items);
    fixture.area->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.area.get()));

    auto* cell = qobject_cast<ImageBrowserItemView*>(fixture.browser->itemViews().at(1));
    QTest::mouseClick(cell, Qt::LeftButton);
    QCOMPARE(delegate.clicks, 1);
    // The click reaches the delegate but leaves the selection alone; only setSelectedItems()
    // changes it.
    QVERIFY(fixture.browser->selectedItems().isEmpty());

    fixture.browser->setSelectedItems({ items.at(1) });
    QVERIFY(fixture.browser->isItemSelected(items.at(1)));
    QVERIFY(!fixture.browser->isItemSelected(items.at(0)));
    const QImage selected = cell->grab().toImage();
    fixture.browser->setSelectedItems({});
    QVERIFY(!fixture.browser->isItemSelected(items.at(1)));
    // The cell is grabbed anew on each attempt, so this passes as soon as it is drawn differently
    // from its selected state.
    QTRY_VERIFY(cell->grab().toImage() != selected);
}

void TestImageBrowserView::farCellsLeaveTheHierarchy()
{
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.browser->setItems(makeBrowserItems(QString(60, QLatin1Char('I'))));
    fixture.area->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.area.get()));

    // Rows every 72 from 8; visible 0..300 grown by 200: rows up to y < 500 stay.
    auto shown = [&] {
        QList<int> rows;
        const QList<ImageBrowserBaseItemView*> views = fixture.browser->itemViews();
        // The first cell stands for its row, since the cells of a row share their y. The step of 3
        // relies on three columns at width 400. itemViews() keeps listing cells that have left the
        // hierarchy, so there are always 20 rows to report.
        for (int i = 0; i < views.size(); i += 3)
            rows << (views.at(i)->isInBrowserHierarchy() && views.at(i)->isVisible() ? 1 : 0);
        return rows;
    };
    QList<int> expected(20, 0);
    // Row 6 starts at 8 + 6 * 72 = 440 and is inside, row 7 starts at 512 and is outside.
    for (int row = 0; row < 7; ++row)
        expected[row] = 1;
    QCOMPARE(shown(), expected);

    fixture.scrollTo(720);
    // Visible 720..1020, grown: 520..1220, rows 8 + 72r meeting it: r = 7 … 16.
    expected.fill(0);
    // Row 6 ends at 504, above 520, and row 17 starts at 1232, below 1220, so both neighbours are
    // out.
    for (int row = 7; row <= 16; ++row)
        expected[row] = 1;
    QCOMPARE(shown(), expected);
}

void TestImageBrowserView::batchesAreSmallTopMostFirstAndNearTheVisibleRect()
{
    RecordingBrowserDelegate delegate;
    BrowserInScrollArea fixture(QSize(400, 300));
    // Moves the delegate's batch number on after a batch has been applied, so each recorded
    // request carries the number of the batch it belonged to. Connected before the delegate is
    // set, so that no batch is missed.
    connect(fixture.browser, &ImageBrowserView::imagesApplied, this, [&](int count) {
        QVERIFY(count <= ImageBrowserView::MaximumImagesPerBatch);
        ++delegate.currentBatch;
    });
    fixture.browser->setDelegate(&delegate);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QString(60, QLatin1Char('I')));
    fixture.browser->setItems(items);
    // Nothing is asked for while the browser is not on screen.
    QVERIFY(delegate.requests().isEmpty());
    fixture.area->show();

    // Visible 0..300 grown by 100: rows 0 … 5, that is items 0 … 17.
    QTRY_COMPARE(delegate.requests().size(), 18);
    QTRY_VERIFY(!fixture.browser->isCurrentlyCheckingForMissingImages());
    // Checked again once the browser has come to rest, because the wait above would also pass on
    // the way to a larger number.
    QCOMPARE(delegate.requests().size(), 18);
    QMap<int, QList<int>> batches;
    for (const auto& request : delegate.requests())
        batches[request.batch] << request.identifier.toInt();
    QCOMPARE(batches.size(), 4);
    for (auto it = batches.begin(); it != batches.end(); ++it) {
        // Requests of one batch can arrive in any order, so only the contents of a batch are
        // compared. The order between batches does count.
        std::sort(it->begin(), it->end());
        QList<int> expected;
        // Eighteen items in batches of five give 0-4, 5-9, 10-14 and the short last batch 15-17.
        for (int i = it.key() * 5; i < qMin(18, it.key() * 5 + 5); ++i)
            expected << i;
        QCOMPARE(*it, expected);
    }
    for (int i = 0; i < 60; ++i)
        QCOMPARE(imageItem(items, i)->hasImage(), i < 18);
    QCOMPARE(fixture.browser->itemsWithMissingImage().size(), 42);

    // Scrolling brings more near.
    fixture.scrollTo(fixture.browser->height() - 300);
    QTRY_VERIFY(imageItem(items, 59)->hasImage());
    QTRY_VERIFY(!fixture.browser->isCurrentlyCheckingForMissingImages());
    QVERIFY(!imageItem(items, 30)->hasImage());
    for (const auto& request : delegate.requests())
        QCOMPARE(delegate.requestCount(request.identifier), 1);
}

void TestImageBrowserView::nullImageIsAskedAgainOnlyAfterCheck()
{
    RecordingBrowserDelegate delegate;
    delegate.nullIdentifiers = { QStringLiteral("1") };
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.browser->setDelegate(&delegate);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("IIIIIII"));
    fixture.browser->setItems(items);
    fixture.area->show();
    // Item 6 falls in the second batch of five, so its image shows that a null answer in the first
    // batch does not stop the ones after it.
    QTRY_VERIFY(imageItem(items, 6)->hasImage());
    QTRY_VERIFY(!fixture.browser->isCurrentlyCheckingForMissingImages());
    QCOMPARE(delegate.requestCount(QStringLiteral("1")), 1);
    QVERIFY(!imageItem(items, 1)->hasImage());

    fixture.browser->requestNextImages();
    QCOMPARE(delegate.requestCount(QStringLiteral("1")), 1);

    // An explicit check makes the refused item eligible again. Items that already have their
    // image, such as item 0, are not asked for a second time.
    fixture.browser->checkForMissingImages();
    QTRY_COMPARE(delegate.requestCount(QStringLiteral("1")), 2);
    QCOMPARE(delegate.requestCount(QStringLiteral("0")), 1);
}

void TestImageBrowserView::staleBatchIsNotApplied()
{
    RecordingBrowserDelegate delegate;
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.browser->setDelegate(&delegate);
    fixture.area->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.area.get()));
    // A first re-query gives the browser a generation, so that replacing items changes it.
    fixture.browser->requeryAllImages();
    QVERIFY(fixture.browser->currentQueryImagesItemMagicNumber() != 0);

    // From here on requests wait inside the delegate, so the items can be replaced while a batch
    // is still running.
    delegate.useGate = true;
    const QList<ImageBrowserBaseItemPtr> first = makeBrowserItems(QStringLiteral("III"));
    fixture.browser->setItems(first);
    // At least one request is running (how many at once depends on the cores).
    QTRY_VERIFY(delegate.entered.load() >= 1);
    const qint64 generation = fixture.browser->currentQueryImagesItemMagicNumber();

    const QList<ImageBrowserBaseItemPtr> second = makeBrowserItems(QStringLiteral("II"));
    fixture.browser->setItems(second);
    QVERIFY(fixture.browser->currentQueryImagesItemMagicNumber() != generation);
    // Zero is the generation of a browser that has been torn down, so replacing items must move to
    // another non-zero value.
    QVERIFY(fixture.browser->currentQueryImagesItemMagicNumber() != 0);
    // The gate is switched off before the waiting requests are let go, so that requests for the
    // second list do not stop at it. Three permits are enough for the three items of the first
    // list.
    delegate.useGate = false;
    delegate.gate.release(3);

    QTRY_VERIFY(imageItem(second, 0)->hasImage() && imageItem(second, 1)->hasImage());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!imageItem(first, i)->hasImage());
}

void TestImageBrowserView::scaleChangeRequeriesEverythingButTheFirstScale()
{
    RecordingBrowserDelegate delegate;
    auto* browser = new ScaledBrowser;
    BrowserInScrollArea fixture(QSize(400, 300), browser);
    browser->scale = 1.5;
    browser->setDelegate(&delegate);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QStringLiteral("IIII"));
    browser->setItems(items);
    fixture.area->show();
    QTRY_VERIFY(imageItem(items, 3)->hasImage());
    QTRY_VERIFY(!browser->isCurrentlyCheckingForMissingImages());
    QCOMPARE(browser->lastUsedBackingScaleFactor(), 1.5);
    // The first scale seen asks nothing again.
    browser->viewDidChangeBackingProperties();
    QCOMPARE(delegate.requests().size(), 4);

    browser->scale = 2.0;
    browser->viewDidChangeBackingProperties();
    QCOMPARE(browser->lastUsedBackingScaleFactor(), 2.0);
    // Four requests at the first scale plus four at the new one. The check below skips the first
    // four, which were made at 1.5.
    QTRY_COMPARE(delegate.requests().size(), 8);
    QTRY_VERIFY(imageItem(items, 3)->hasImage());
    for (const auto& request : delegate.requests().mid(4))
        QCOMPARE(request.scale, 2.0);
}

void TestImageBrowserView::noDelegateCallAfterTeardown()
{
    auto delegate = std::make_unique<RecordingBrowserDelegate>();
    // Atomic because onRequest runs on worker threads while the test thread sets the flag and
    // reads the count.
    std::atomic<bool> returned { false };
    std::atomic<int> lateCalls { 0 };
    delegate->useGate = true;
    delegate->onRequest = [&] {
        if (returned.load())
            ++lateCalls;
    };
    BrowserInScrollArea fixture(QSize(400, 300));
    ImageBrowserView* browser = fixture.browser;
    browser->setDelegate(delegate.get());
    fixture.area->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.area.get()));
    // Gives the browser a non-zero generation. Without it the releaser thread below could see 0 at
    // once and open the gate before teardown begins.
    browser->requeryAllImages();
    browser->setItems(makeBrowserItems(QString(20, QLatin1Char('I'))));
    QTRY_VERIFY(delegate->entered.load() >= 1);

    // Lets the blocked requests go only once teardown has begun (generation 0), so teardown
    // really has calls in progress to wait for.
    std::thread releaser([&] {
        while (browser->currentQueryImagesItemMagicNumber() != 0)
            std::this_thread::yield();
        // Switched off first, so that a request arriving late does not wait for a permit.
        delegate->useGate = false;
        delegate->gate.release(100);
    });
    // Blocks until the running delegate calls have returned. They are held at the gate, so the
    // releaser thread has to be running already, or this would never come back.
    browser->teardown();
    returned = true;
    // Calls that were running when teardown began have finished.
    QCOMPARE(delegate->inProgress.load(), 0);
    // The releaser still uses the delegate's gate, so it must be finished before the delegate is
    // destroyed.
    releaser.join();
    const int callsAtTeardown = delegate->entered.load();
    delegate.reset();

    // Lets work left in the pool finish and then delivers queued events. The delegate is gone by
    // now, so anything that still wanted to call it would do so here.
    QVERIFY(ImageBrowserViewQueryState::threadPool()->waitForDone(10000));
    QCoreApplication::processEvents();
    QCOMPARE(lateCalls.load(), 0);
    // Twenty items were waiting, but no more than one batch may have been started.
    QVERIFY(callsAtTeardown <= ImageBrowserView::MaximumImagesPerBatch);
    QVERIFY(browser->itemViews().isEmpty());
    QVERIFY(!browser->delegate());
    // Torn down stays torn down.
    browser->setItems(makeBrowserItems(QStringLiteral("II")));
    browser->checkForMissingImages();
    QVERIFY(browser->items().isEmpty());
}

void TestImageBrowserView::noDelegateCallAfterDelegateIsCleared()
{
    RecordingBrowserDelegate delegate;
    std::atomic<bool> cleared { false };
    std::atomic<int> lateCalls { 0 };
    delegate.useGate = true;
    delegate.onRequest = [&] {
        if (cleared.load())
            ++lateCalls;
    };
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.browser->setDelegate(&delegate);
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QString(20, QLatin1Char('I')));
    fixture.browser->setItems(items);
    fixture.area->show();
    QTRY_VERIFY(delegate.entered.load() >= 1);
    // Released from another thread so that clearing has calls in progress to wait for.
    std::thread releaser([&] { delegate.gate.release(100); });
    // Like teardown, clearing the delegate waits for the calls in progress. The flag is set only
    // after it returns, so calls that finish during the wait are not counted as late.
    fixture.browser->setDelegate(nullptr);
    cleared = true;
    QCOMPARE(delegate.inProgress.load(), 0);
    releaser.join();
    delegate.useGate = false;
    // The check must also come to an end without a delegate, and not stay marked as running.
    QTRY_VERIFY(!fixture.browser->isCurrentlyCheckingForMissingImages());
    QVERIFY(ImageBrowserViewQueryState::threadPool()->waitForDone(10000));
    QCOMPARE(lateCalls.load(), 0);
}

void TestImageBrowserView::placeholderIsDrawnOnlyWithoutItems()
{
    BrowserInScrollArea fixture(QSize(300, 200));
    BrowserInScrollArea blankFixture(QSize(300, 200));
    ImageBrowserView& browser = *fixture.browser;
    fixture.area->show();
    blankFixture.area->show();
    // Finds what was drawn by comparing the browser, pixel by pixel, with an empty one of the same
    // size. The result is the bounding rectangle of the differences, and null if there are none.
    auto inkRect = [&] {
        const QImage image = browser.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage blank = blankFixture.browser->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != blank.pixel(x, y))
                    ink |= QRect(x, y, 1, 1);
        return ink;
    };
    QVERIFY(inkRect().isNull());
    browser.setEmptyPlaceholderString(QStringLiteral("No presets"));
    const QRect ink = inkRect();
    QVERIFY(!ink.isNull());
    // Centred across, in the middle band, within 70 % of the width.
    QVERIFY(qAbs(ink.center().x() - 150) <= 3);
    QVERIFY(ink.width() <= 210);
    QVERIFY(ink.top() > 50 && ink.bottom() < 150);

    // Items of any kind hide it; an empty list shows it again.
    browser.setItems(makeBrowserItems(QStringLiteral("G")));
    // The group's own cell would count as ink. With it hidden, remaining ink could only come from
    // the placeholder.
    browser.itemViews().first()->hide();
    QVERIFY(inkRect().isNull());
    browser.setItems(makeBrowserItems(QString()));
    QCOMPARE(inkRect(), ink);
}

void TestImageBrowserView::progressIndicatorStaysUntilRebuild()
{
    BrowserInScrollArea fixture(QSize(400, 300));
    fixture.area->show();
    SpinnerView* spinner = fixture.browser->showProgressIndicatorUntilRebuild(false);
    QVERIFY(spinner);
    // A second call hands back the spinner that is already there instead of adding another.
    QCOMPARE(fixture.browser->showProgressIndicatorUntilRebuild(true), spinner);
    QVERIFY(spinner->isAnimating());
    QCOMPARE(spinner->geometry().center(), QRect(0, 0, 400, 300).center());
    fixture.area->resize(200, 300);
    QCOMPARE(spinner->geometry().center(), QRect(0, 0, 200, 300).center());
    QPointer<SpinnerView> guard = spinner;
    fixture.browser->setItems(makeBrowserItems(QStringLiteral("I")));
    // The browser lets go of the spinner as soon as items are set; the widget itself may be
    // deleted a little later, hence the wait on the guard.
    QVERIFY(!fixture.browser->progressIndicator());
    QTRY_VERIFY(!guard);
}

void TestImageBrowserView::scrollItemToVisible()
{
    BrowserInScrollArea fixture(QSize(400, 300));
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QString(60, QLatin1Char('I')));
    fixture.browser->setItems(items);
    fixture.area->show();
    // A null item must leave the scroll position alone.
    fixture.browser->scrollItemToVisible({});
    QCOMPARE(fixture.area->verticalScrollBar()->value(), 0);
    fixture.browser->scrollItemToVisible(items.at(45));
    // Item 45 is in row 15, at 8 + 15 * 72 = 1088, well outside the first viewport. Scrolling has
    // to bring it in with 16 to spare on each side, and its cell must be back in the hierarchy by
    // the time the call returns.
    const QRect cell = fixture.browser->itemViewForItem(items.at(45))->geometry().adjusted(-16, -16, 16, 16);
    QVERIFY(fixture.browser->visibleRect().contains(cell));
    QVERIFY(fixture.browser->itemViewForItem(items.at(45))->isVisible());
}

void TestImageBrowserView::narrowerViewportKeepsTheCellInView_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("the selected cell") << true;
    QTest::newRow("the top cell") << false;
}

// Three columns become two: the rows reflow, and the cell the user looks at stays where it
// was in the viewport instead of drifting out of view.
void TestImageBrowserView::narrowerViewportKeepsTheCellInView()
{
    QFETCH(bool, selected);
    BrowserInScrollArea fixture(QSize(400, 300));
    const QList<ImageBrowserBaseItemPtr> items = makeBrowserItems(QString(60, QLatin1Char('I')));
    fixture.browser->setItems(items);
    fixture.area->show();
    const ImageBrowserBaseItemPtr watched = items.at(selected ? 45 : 30);
    if (selected) {
        fixture.browser->setSelectedItems({ watched });
        fixture.browser->scrollItemToVisible(watched);
    } else {
        // Item 30 begins row 10 at 728, so this scrolls to 720. Row 9 ends exactly there, which
        // makes the watched cell the topmost one in view.
        fixture.scrollTo(fixture.browser->itemViewForItem(watched)->geometry().top() - 8);
    }
    ImageBrowserBaseItemView* cell = fixture.browser->itemViewForItem(watched);
    const int offset = cell->geometry().top() - fixture.browser->visibleRect().top();
    QVERIFY(fixture.browser->visibleRect().contains(cell->geometry()));

    fixture.area->resize(300, 300);
    QCOMPARE(fixture.browser->width(), 300);
    // With two columns item 30 moves from row 10 to row 15, from 728 to 1088, and item 45 from row
    // 15 to row 22, from 1088 to 1592. The scroll position has to move by the same amount for the
    // offset to hold.
    QCOMPARE(cell->geometry().top() - fixture.browser->visibleRect().top(), offset);
    QVERIFY(fixture.browser->visibleRect().contains(cell->geometry()));
}

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestImageBrowserView)
#include "tst_imagebrowserview.moc"
