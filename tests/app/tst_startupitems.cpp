// SPDX-License-Identifier: GPL-3.0-or-later
// The startup window's items: opening, thumbnails, and the tiles that show them.
#include "AppTestEnvironment.h"

#include "app/StartupWindowController.h"
#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "mainwindow/MainWindow.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QThreadPool>
#include <QVariantAnimation>

namespace {

// An item whose open completes when the test says so.
class ControlledDocument : public StartupWindowControllerSectionBaseDocument {
public:
    // A null image starts the item without a picture, which is how the scale-in test gets a tile
    // whose image rectangle is empty.
    explicit ControlledDocument(const QImage& thumbnail) { setThumbnail(thumbnail); }
    // Keeps the handler instead of calling it, so the tile stays in its opening state until the
    // test calls pending(). A second open would replace the stored handler, and the counter shows
    // whether one happened.
    void openWithCompletionHandler(Completion completion) override
    {
        ++opens;
        pending = std::move(completion);
    }
    void giveThumbnail(const QImage& image)
    {
        // The image is stored before the signal goes out, so whoever reacts to valueChanged
        // already reads the new picture.
        setThumbnail(image);
        emit valueChanged(QStringLiteral("thumbnail"));
    }
    int opens = 0;
    Completion pending;
};

// QDesktopServices calls its handler by method name on a QObject, hence the slot. Its name must
// stay the same as the string given to setUrlHandler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

QImage solid(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Compares channel by channel: with a tolerance of 2, a red of 100 against 102 passes and 100
// against 103 fails. Images of different sizes are never equal, but two null images are, so a
// caller has to rule out null ones itself.
bool nearlyEqual(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return false;
    // Both sides go to the same 32-bit layout without premultiplied alpha, so the rows can be read
    // as QRgb whatever format the images came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (qAbs(qRed(p[col]) - qRed(q[col])) > tolerance || qAbs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || qAbs(qBlue(p[col]) - qBlue(q[col])) > tolerance || qAbs(qAlpha(p[col]) - qAlpha(q[col])) > tolerance)
                return false;
    }
    return true;
}

// Averages the HSL lightness, from 0 for black to 1 for white, and ignores alpha. The band must
// lie inside the image; an empty band gives 0.
double meanLightness(const QImage& image, const QRect& band)
{
    double sum = 0;
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
    // include them: a band 16 high covers exactly 16 rows.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x, ++count)
            sum += QColor(image.pixel(x, y)).lightnessF();
    return count ? sum / count : 0;
}

// Gives a file a chosen date, so that a test need not wait for the clock to move on. The file has
// to be open for setFileTime to work, and ReadWrite opens it without emptying it.
bool setModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Builds a section with one subsection holding the items. The caller owns the result and must
// delete it; the item pointers are shared, so a test can still inspect an item through its own
// copy.
StartupWindowControllerSection* sectionWith(const QList<StartupWindowDocumentPointer>& items, QThreadPool* pool)
{
    auto* section = new StartupWindowControllerSection;
    section->setThreadPool(pool);
    auto* sub = new StartupWindowControllerSubSection;
    for (const auto& item : items)
        sub->addDocument(item);
    section->addSubSection(sub);
    return section;
}

// Starts a query and waits for it to end. A timeout is recorded as a failure but by default
// returns only from this helper, so the calling test still runs its next lines.
void runQuery(StartupWindowControllerSection* section)
{
    section->startQueryingImages();
    QTRY_VERIFY_WITH_TIMEOUT(!section->isQueryingThumbnails(), 30000);
    // Delivers events still waiting when the flag went down, so the caller sees the items in their
    // settled state.
    QCoreApplication::processEvents();
}

} // namespace

class TestStartupItems : public QObject {
    Q_OBJECT
private:
    // Shared by the tests that query thumbnails, apart from the last one, which needs the
    // controller's own pool. As a member it outlives the sections that are local to each test.
    QThreadPool m_pool;

private slots:
    void initTestCase()
    {
        // Without a session bus the reveal opens the folder instead.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Done once before the tests, because the sample tests look for the temporary file under
        // the directory this sets up.
        ECDocument::initTempPath();
    }

    void openingASampleGivesAnUntitledCopy()
    {
        AppTestEnvironment env;
        const QString sample = env.path(QStringLiteral("bundle/Logo 1.emblara"));
        AppTestEnvironment::writeFile(sample, AppTestEnvironment::starDocumentBytes());
        // Read before the open, to prove at the end that opening left the sample itself untouched.
        const QByteArray bytes = AppTestEnvironment::readFile(sample);
        StartupWindowControllerSectionSampleDocument item(sample);
        bool completed = false;
        // The lambda writes to a local variable, so the test waits for the completion before it
        // goes on and that variable can go out of scope.
        item.openWithCompletionHandler([&completed] { completed = true; });
        QTRY_VERIFY(completed);
        QCOMPARE(env.controller()->documents().size(), 1);
        auto* document = qobject_cast<MyDocument*>(env.controller()->documents().first());
        // An empty URL is what makes this a new document: saving has no path that leads back to
        // the sample. The next check makes sure that the copy doesn't start out as edited either.
        QVERIFY(document->fileUrl().isEmpty());
        QVERIFY(!document->isDocumentEdited());
        QVERIFY(document->mainWindow());
        QVERIFY2(document->mainWindow()->windowTitle().startsWith(QStringLiteral("Untitled")),
                 qPrintable(document->mainWindow()->windowTitle()));
        const QString temporary
            = QDir(ECDocument::urlToTemporaryDirectory().toLocalFile()).filePath(QStringLiteral("TempOpen.emblara"));
        // The temporary copy must be gone by the time the open has completed, and its name must
        // not turn up in the recent list below.
        QVERIFY(!QFileInfo::exists(temporary));
        QCOMPARE(AppTestEnvironment::readFile(sample), bytes);
        // Lets posted events run first, so that an entry added late to the recent list would be
        // caught too.
        QCoreApplication::processEvents();
        for (const QUrl& url : env.controller()->recentDocumentUrls())
            QVERIFY2(!url.toLocalFile().contains(QStringLiteral("TempOpen")), qPrintable(url.toString()));
        document->close();
    }

    void aFailingSampleStillCompletes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        // With exists set to false the bytes are never written, so the path points at nothing.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("not a document") << QByteArray("not a document") << true;
    }
    // The completion has to run on failure as well, because a tile shows its progress mark and
    // ignores clicks until it does. No document and no temporary file may be left behind.
    void aFailingSampleStillCompletes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        AppTestEnvironment env;
        const QString sample = env.path(QStringLiteral("bundle/broken.emblara"));
        if (exists)
            AppTestEnvironment::writeFile(sample, bytes);
        StartupWindowControllerSectionSampleDocument item(sample);
        bool completed = false;
        item.openWithCompletionHandler([&completed] { completed = true; });
        QTRY_VERIFY(completed);
        QVERIFY(env.controller()->documents().isEmpty());
        QVERIFY(!QFileInfo::exists(
            QDir(ECDocument::urlToTemporaryDirectory().toLocalFile()).filePath(QStringLiteral("TempOpen.emblara"))));
    }

    // A recent item opens the file in place, so the document keeps its URL, unlike a sample. A
    // preset item opens its window controller instead of a document.
    void recentAndPresetItemsOpen()
    {
        AppTestEnvironment env;
        AppTestEnvironment::writeFile(env.path(QStringLiteral("mine.emblara")),
                                      AppTestEnvironment::starDocumentBytes());
        StartupWindowControllerSectionRecentDocument recent(env.path(QStringLiteral("mine.emblara")));
        bool completed = false;
        recent.openWithCompletionHandler([&completed] { completed = true; });
        QTRY_VERIFY(completed);
        QCOMPARE(env.controller()->documents().size(), 1);
        QCOMPARE(env.controller()->documents().first()->fileUrl(), env.url(QStringLiteral("mine.emblara")));

        QString opened;
        // The observer refers to the local string above, so it is cleared again before the test
        // ends; otherwise a later open would write to a dead variable.
        ConfigurableObjectsContainerPresetWindowController::setOpenObserver(
            [&opened](ConfigurableObjectsContainerPresetWindowController* controller) {
                opened = controller->presetClassName();
            });
        StartupWindowControllerSectionPresetDocument preset(
            ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(QStringLiteral("ECPriceStickerPreset")));
        completed = false;
        preset.openWithCompletionHandler([&completed] { completed = true; });
        // A plain check, without waiting: a preset has to complete within the call itself, while
        // the recent item above is given time.
        QVERIFY(completed);
        QCOMPARE(opened, QStringLiteral("ECPriceStickerPreset"));
        ConfigurableObjectsContainerPresetWindowController::setOpenObserver({});
        env.controller()->documents().first()->close();
    }

    // Renders each board again on this thread, with the same box and scale, and compares it with
    // what the pool's workers produced. The items are one wide sample and one preset of each
    // available class.
    void thumbnailsMatchAMainThreadRender()
    {
        AppTestEnvironment env;
        const QString sample = env.path(QStringLiteral("bundle/wide.emblara"));
        // Far from the shape of the 174 by 134 box, so stretching would show: the aspect is 400 /
        // 100 = 4, and the thumbnail's width over height must lie between 3.95 and 4.05.
        AppTestEnvironment::writeFile(sample, AppTestEnvironment::starDocumentBytes(QSizeF(400, 100)));
        QList<StartupWindowDocumentPointer> items { makeStartupWindowDocument(
            new StartupWindowControllerSectionSampleDocument(sample)) };
        for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses())
            items << makeStartupWindowDocument(new StartupWindowControllerSectionPresetDocument(
                ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className)));
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith(items, &m_pool));
        runQuery(section.get());
        const float scale = StartupWindowControllerSection::largestScreenScale();
        for (const auto& item : items) {
            QVERIFY(item->hasThumbnailImage());
            // Declared outside the branch because board points into this document and is used
            // until the end of the pass. It stays null for presets, which bring their own
            // document.
            std::unique_ptr<ECDocument> reference;
            const ECObjectsContainer* board = nullptr;
            if (auto* preset = qobject_cast<StartupWindowControllerSectionPresetDocument*>(item.data())) {
                board = preset->preset()->document()->primaryObjectsContainer();
            } else {
                reference.reset(ECDocument::unarchiveDocumentFromPath(sample));
                board = reference->primaryObjectsContainer();
            }
            const QImage expected = ECCompositor::imageFromObjectsContainer(board, QSizeF(174, 134), scale, true, false)
                                        .createCGImageRef();
            const QImage thumbnail = item->thumbnailImage();
            // Checked before the comparison, which would take two null images as equal.
            QVERIFY(!expected.isNull());
            const double aspect = board->size().width() / board->size().height();
            QVERIFY(qAbs(double(thumbnail.width()) / thumbnail.height() - aspect) < 0.05);
            QVERIFY(nearlyEqual(thumbnail, expected, 2));
            if (reference)
                reference->teardown();
        }
    }

    void queriesRenderOnlyWhatIsMissing()
    {
        AppTestEnvironment env;
        const QString sample = env.path(QStringLiteral("bundle/a.emblara"));
        AppTestEnvironment::writeFile(sample, AppTestEnvironment::starDocumentBytes());
        auto item = makeStartupWindowDocument(new StartupWindowControllerSectionSampleDocument(sample));
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith({ item }, &m_pool));
        // The count is static and goes on through the whole process, so the tests compare it with
        // its value at the start and not with zero.
        const int before = StartupWindowControllerSectionBaseDocument::renderCount();
        // Two requests in a row: the second waits for the first and then finds nothing to do.
        section->startQueryingImages();
        section->startQueryingImages();
        // The flag alone could be down between the two requests, so the picture is waited for as
        // well.
        QTRY_VERIFY_WITH_TIMEOUT(!section->isQueryingThumbnails() && item->hasThumbnailImage(), 60000);
        // Gives the second request time to begin after the first has ended. Without the pause the
        // count could be read too early and miss a second render.
        QTest::qWait(700);
        QTRY_VERIFY(!section->isQueryingThumbnails());
        QCOMPARE(StartupWindowControllerSectionBaseDocument::renderCount(), before + 1);
        section->startQueryingImages();
        // No waiting here: with nothing missing, the request must leave the flag down by the time
        // it returns.
        QVERIFY(!section->isQueryingThumbnails());
        QCOMPARE(StartupWindowControllerSectionBaseDocument::renderCount(), before + 1);
    }

    // A failed attempt counts as a render too. The count goes from before to before + 1 on the
    // first query, stays there on the second, and reaches before + 2 once the file has changed.
    void aCorruptFileIsRetriedOnlyWhenItChanges()
    {
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("corrupt.emblara"));
        AppTestEnvironment::writeFile(path, QByteArray("garbage"));
        auto item = makeStartupWindowDocument(new StartupWindowControllerSectionRecentDocument(path));
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith({ item }, &m_pool));
        const int before = StartupWindowControllerSectionBaseDocument::renderCount();
        runQuery(section.get());
        // The tile stays, as a card that says why the file can't be opened.
        auto* recent = static_cast<StartupWindowControllerSectionRecentDocument*>(item.data());
        QVERIFY(item->hasThumbnailImage());
        QVERIFY(!recent->failureReason().isEmpty());
        // Keeps the failure card for the last check, where a different cache key shows that a new
        // image has taken its place.
        const QImage card = item->thumbnailImage();
        QCOMPARE(StartupWindowControllerSectionBaseDocument::renderCount(), before + 1);
        runQuery(section.get());
        QCOMPARE(StartupWindowControllerSectionBaseDocument::renderCount(), before + 1);
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        // Moves the date 10 seconds ahead, so it differs from the first one even if both writes
        // fall within the same tick of the file system's clock.
        QVERIFY(setModificationTime(path, QDateTime::currentDateTime().addSecs(10)));
        runQuery(section.get());
        QCOMPARE(StartupWindowControllerSectionBaseDocument::renderCount(), before + 2);
        QVERIFY(item->hasThumbnailImage());
        QVERIFY(recent->failureReason().isEmpty());
        QVERIFY(item->thumbnailImage().cacheKey() != card.cacheKey());
    }

    // A recent file that can't be opened keeps its tile with its reason; a click opens it
    // and shows the error, and its menu takes it off the list.
    void anUnreadableRecentFileShowsWhyAndCanBeRemoved()
    {
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("lost.emblara"));
        QByteArray damaged = AppTestEnvironment::starDocumentBytes();
        // Half of a real document keeps its genuine beginning, so this is a different failure from
        // the plain garbage used in the test above.
        damaged.truncate(damaged.size() / 2);
        AppTestEnvironment::writeFile(path, damaged);
        // Puts the file on the recent list, so that the menu action at the end has something to
        // remove.
        env.controller()->noteNewRecentDocumentUrl(QUrl::fromLocalFile(path));
        auto item = makeStartupWindowDocument(new StartupWindowControllerSectionRecentDocument(path));
        auto* recent = static_cast<StartupWindowControllerSectionRecentDocument*>(item.data());
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith({ item }, &m_pool));
        runQuery(section.get());
        QVERIFY(item->hasThumbnailImage());
        QVERIFY(!recent->failureReason().isEmpty());

        // Earlier tests' failed opens may have left their messages up: only a new one counts.
        QList<QWidget*> before;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
                before.append(widget);
        }
        bool completed = false;
        // Called on the item directly, without a tile. The message box must still be on screen
        // after the completion, since that is when it is looked for.
        recent->openWithCompletionHandler([&completed] { completed = true; });
        QTRY_VERIFY(completed);
        QMessageBox* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && !before.contains(box))
                shown = box;
        }
        QVERIFY(shown);
        QVERIFY2(shown->text().contains(QStringLiteral("damaged")), qPrintable(shown->text()));
        // Closes the box, so it doesn't stay visible for the tests that follow.
        shown->done(0);

        std::unique_ptr<QMenu> menu(item->contextualMenu(nullptr));
        // Looked up by object name, so the wording of the entry can change without breaking the
        // test. The action has to be a child of the menu to be found.
        QAction* remove = menu->findChild<QAction*>(QStringLiteral("removeFromRecent"));
        QVERIFY(remove);
        remove->trigger();
        QVERIFY(env.controller()->recentDocumentUrls().isEmpty());
    }

    void recentThumbnailCarriesANameBar()
    {
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("Named.emblara"));
        std::unique_ptr<ECDocument> dark(
            ECDocument::unarchiveDocumentWithData(AppTestEnvironment::starDocumentBytes(QSizeF(300, 200))));
        // A dark artboard makes the bar measurable: the lightness of this colour is (60 + 30) / 2
        // / 255, about 0.18.
        dark->primaryObjectsContainer()->setBackgroundColor(QColor(30, 30, 60));
        AppTestEnvironment::writeFile(path, ECDocument::archiveDocument(dark.get()));
        dark->teardown();
        auto item = makeStartupWindowDocument(new StartupWindowControllerSectionRecentDocument(path));
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith({ item }, &m_pool));
        runQuery(section.get());
        const QImage image = item->thumbnailImage();
        QVERIFY(!image.isNull());
        // The positions below are in points from the bottom edge, and this factor turns them into
        // pixels. At a scale of 2 the bar's band starts 60 pixels above the bottom and is 32 high
        // and 8 wide.
        const int s = int(StartupWindowControllerSection::largestScreenScale());
        const int h = image.height();
        // The bar (14 to 30 points up from the bottom) is lighter than the band above it.
        const QRect bar(0, h - 30 * s, 4 * s, 16 * s);
        const QRect above(0, h - 46 * s, 4 * s, 16 * s);
        QVERIFY2(meanLightness(image, bar) > meanLightness(image, above),
                 qPrintable(QStringLiteral("%1 %2").arg(meanLightness(image, bar)).arg(meanLightness(image, above))));
        // The name does not cover the design: under the bar and along it (where no letter is)
        // there is none of the dark artboard, which fills the design from edge to edge.
        const double design = meanLightness(image, QRect(image.width() / 2 - 2 * s, 2 * s, 4 * s, 4 * s));
        for (const QRect& band : { QRect(0, h - 14 * s, image.width(), 14 * s), QRect(0, h - 30 * s, 4 * s, 16 * s) })
            QVERIFY2(
                qAbs(meanLightness(image, band) - design) > 0.15,
                qPrintable(QStringLiteral("%1 against the design's %2").arg(meanLightness(image, band)).arg(design)));
    }

    void outdatedThumbnails_data()
    {
        // 0 leaves the file alone, 1 moves its date and 2 deletes it.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("kept");
        QTest::newRow("changed date drops") << 1 << false;
        QTest::newRow("unchanged keeps") << 0 << true;
        QTest::newRow("unreadable keeps") << 2 << true;
    }
    void outdatedThumbnails()
    {
        QFETCH(int, change);
        QFETCH(bool, kept);
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("doc.emblara"));
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        auto item = makeStartupWindowDocument(new StartupWindowControllerSectionRecentDocument(path));
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith({ item }, &m_pool));
        runQuery(section.get());
        QVERIFY(item->hasThumbnailImage());
        if (change == 1)
            QVERIFY(setModificationTime(path, QDateTime::currentDateTime().addSecs(60)));
        else if (change == 2)
            QFile::remove(path);
        // Called directly, with no query afterwards that could render a new picture and hide the
        // drop. A file that can't be read gives no date to compare, and the picture must then
        // stay.
        static_cast<StartupWindowControllerSectionRecentDocument*>(item.data())->removeThumbnailIfOutdated();
        QCOMPARE(item->hasThumbnailImage(), kept);
    }

    // Has no checks of its own: it passes if the workers can finish, and their results can be
    // delivered, after the section is gone.
    void exitWaitsForRunningRenders()
    {
        AppTestEnvironment env;
        QList<StartupWindowDocumentPointer> items;
        for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses())
            items << makeStartupWindowDocument(new StartupWindowControllerSectionPresetDocument(
                ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className)));
        auto* section = sectionWith(items, &m_pool);
        section->startQueryingImages();
        // Drops the test's own references. Otherwise this list would keep the items alive and
        // deleting the section would prove nothing.
        items.clear();
        // The items' only owner goes while the renders run; the workers keep them alive.
        delete section;
        m_pool.waitForDone();
        // Runs what the workers posted to this thread, which now arrives without a section to
        // receive it.
        QCoreApplication::processEvents();
    }

    void tilesOpenOnAClickInsideTheCard()
    {
        // The raw pointer is kept for the counter and the handler; the shared pointer made from it
        // owns the object, so it must not be deleted here.
        auto* raw = new ControlledDocument(solid(QSize(174, 134), Qt::red));
        auto item = makeStartupWindowDocument(raw);
        QWidget host;
        // Declared after its parent so that it is destroyed first. The other way round, the host
        // would try to delete a child that lives on the stack.
        StartupWindowControllerSectionContainerViewDocumentView tile(item, &host);
        tile.setGeometry(0, 0, 190, 150);
        host.resize(190, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Asked from the tile and not computed, so the test follows the layout. The tile is 16
        // larger than the picture in both directions, which leaves room for the margin point.
        const QPoint inside = tile.rectForImage().center().toPoint();
        const QPoint margin(2, 2);
        // Pressed inside, released outside: springs back, opens nothing.
        QTest::mousePress(&tile, Qt::LeftButton, {}, inside);
        QVERIFY(tile.mouseDownInside());
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, margin);
        QCOMPARE(raw->opens, 0);
        QVERIFY(!tile.isShowingProgressIndicator());
        // Pressed on the margin: nothing at all.
        QTest::mousePress(&tile, Qt::LeftButton, {}, margin);
        QVERIFY(!tile.mouseDownInside());
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, margin);
        // A click inside shows the mark until the open completes; more clicks meanwhile do nothing.
        QTest::mouseClick(&tile, Qt::LeftButton, {}, inside);
        QCOMPARE(raw->opens, 1);
        QVERIFY(tile.isShowingProgressIndicator());
        QTest::mouseClick(&tile, Qt::LeftButton, {}, inside);
        QCOMPARE(raw->opens, 1);
        // Runs the completion the item kept, which is the only thing that ends the opening state
        // here.
        raw->pending();
        QVERIFY(!tile.isShowingProgressIndicator());
    }

    void tilesGrowOnlyOverTheCardAndScaleInWithTheirThumbnail()
    {
        auto* raw = new ControlledDocument(QImage());
        auto item = makeStartupWindowDocument(raw);
        QWidget host;
        StartupWindowControllerSectionContainerViewDocumentView tile(item, &host);
        tile.setGeometry(0, 0, 190, 150);
        host.resize(190, 150);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(tile.rectForImage().isEmpty());
        raw->giveThumbnail(solid(QSize(174, 100), Qt::blue));
        // Checked right after the thumbnail arrives, before the event loop gets a chance to play
        // the animation to its end.
        QCOMPARE(tile.orderInAnimation()->state(), QAbstractAnimation::Running);
        QCOMPARE(tile.orderInAnimation()->duration(), 400);
        QTest::mouseMove(&tile, QPoint(3, 3));
        QVERIFY(!tile.mouseIsInsideImageRect());
        QTest::mouseMove(&tile, tile.rectForImage().center().toPoint());
        QTRY_VERIFY(tile.mouseIsInsideImageRect());
        // The end value shows the direction as soon as the hover changes, so the test needn't wait
        // for the tile to reach its full size.
        QCOMPARE(tile.hoverAnimation()->endValue().toDouble(), 1.1);
        QTest::mouseMove(&tile, QPoint(3, 3));
        QTRY_VERIFY(!tile.mouseIsInsideImageRect());
        QCOMPARE(tile.hoverAnimation()->endValue().toDouble(), 1.0);
    }

    void recentTileMenuRevealsTheFile()
    {
        AppTestEnvironment env;
        const QString path = env.path(QStringLiteral("shown.emblara"));
        AppTestEnvironment::writeFile(path, AppTestEnvironment::starDocumentBytes());
        StartupWindowControllerSectionRecentDocument item(path);
        std::unique_ptr<QMenu> menu(item.contextualMenu(nullptr));
        QVERIFY(menu);
        QAction* show = menu->findChild<QAction*>(QStringLiteral("showInFileManager"));
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("Show in Files"));
        UrlCatcher catcher;
        // Takes over file URLs for the whole process, so the reveal reaches the catcher and no
        // real file manager opens.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        show->trigger();
        QTRY_COMPARE(catcher.urls.size(), 1);
        // The folder is expected and not the file, because initTestCase removed the session bus
        // address.
        QCOMPARE(catcher.urls.first(), QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        // The catcher is local, so the handler has to be taken out before it goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Sample items have no menu.
        StartupWindowControllerSectionSampleDocument sample(path);
        QVERIFY(!sample.contextualMenu(nullptr));
    }

    // Last: after it no drawing runs in this process.
    void applicationExitWaitsForTheQuery()
    {
        AppTestEnvironment env;
        QList<StartupWindowDocumentPointer> items;
        // Three rounds of all the presets queue enough work that some of it is likely still
        // running when the application is told to end.
        for (int round = 0; round < 3; ++round)
            for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses())
                items << makeStartupWindowDocument(new StartupWindowControllerSectionPresetDocument(
                    ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className)));
        // The controller's own pool, since the wait at termination has to cover the renders queued
        // there and knows nothing of this class's pool.
        QThreadPool* pool = StartupWindowController::sharedStartupWindowController()->thumbnailThreadPool();
        std::unique_ptr<StartupWindowControllerSection> section(sectionWith(items, pool));
        section->startQueryingImages();
        env.controller()->applicationWillTerminate();
        // Returned only once nothing renders any more.
        QCOMPARE(pool->activeThreadCount(), 0);
        // The flag may need the event loop to go down, so this check does wait.
        QTRY_VERIFY(!section->isQueryingThumbnails());
    }
};

// Runs the private slots in the order they are declared, which keeps the termination test last.
// The moc include below is needed because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(TestStartupItems)
#include "tst_startupitems.moc"
