// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_LayersFixture.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/support/ECDrawingContextProvider.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

// Checks how the layers panel renders, caches and replaces the pictures in its rows. A typical
// test builds a LayersFixture, lets waitForAll drain the first renderings, notes the cache keys of
// the pictures, changes the model or the scale and compares the keys again: an equal key means the
// picture was kept, another key means it was made anew. Pictures arrive through the event loop, so
// they are awaited with the QTRY macros, while a plain check straight after a call demands that
// the effect is already there. The defaults object is shared by all tests, from initTestCase to
// cleanupTestCase.
class TestLayersRowPreviews : public QObject {
    Q_OBJECT

    std::unique_ptr<LayersTestDefaults> m_defaults;

    // Both conditions are needed: the queue can already be empty while the last picture taken from
    // it is still being rendered.
    static bool settled(LayersFixture& f)
    {
        return f.panel->pendingPreviewCount() == 0 && !f.panel->isCalculatingPreview();
    }

    // QImage::cacheKey stays the same for copies of one image and differs for a newly made one, so
    // a rerendering shows even if the pixels come out equal. A null image has the key 0. Each name
    // must have a row at the time of the call, since the row is used unchecked.
    static QHash<QString, qint64> keys(LayersFixture& f, const QStringList& names)
    {
        QHash<QString, qint64> result;
        for (const QString& name : names)
            result.insert(name, f.row(name)->previewImage().cacheKey());
        return result;
    }

    // The threshold of 128 asks for at least one clearly visible pixel, so a faint antialiased
    // trace does not count. An image without pixels gives false, because the loops never run.
    static bool hasOpaquePixel(const QImage& image)
    {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(argb.pixel(x, y)) > 128)
                    return true;
        return false;
    }

    // Each name must already have a row. A failing QTRY macro marks the test as failed but returns
    // only from this helper, not from the test that called it.
    static void waitForAll(LayersFixture& f, const QStringList& names)
    {
        for (const QString& name : names)
            QTRY_VERIFY2(!f.row(name)->previewImage().isNull(), qPrintable(name));
        // Rows that were not named have to finish too, or a late rendering could change a key that
        // the caller reads next.
        QTRY_VERIFY(settled(f));
    }

private slots:
    // Qt Test calls this once before the first test and cleanupTestCase once after the last, so
    // the defaults outlive each fixture.
    void initTestCase() { m_defaults = std::make_unique<LayersTestDefaults>(); }
    void cleanupTestCase() { m_defaults.reset(); }

    // The keys are compared without retrying, so a picture that came back by a fresh rendering
    // would fail here even if it looked the same.
    void cachedImagesAreServedAtOnce()
    {
        LayersFixture f;
        const QStringList names = { "A", "B", "G", "G1", "G2", "H", "H1" };
        waitForAll(f, names);
        const QHash<QString, qint64> before = keys(f, names);
        // A rebuild keeps every picture.
        f.panel->rebuildRowsAnimated(false);
        QCOMPARE(keys(f, names), before);
        // Collapse and expand: the rows are made anew and take the cached pictures at once,
        // before any timer could fire.
        f.group("G")->setIsCollapsed(true);
        f.panel->rebuildRowsAnimated(false);
        // The row may go a little after the rebuild call, hence the retry; its absence proves that
        // the row found after expanding is a new one.
        QTRY_VERIFY(!f.row("G1"));
        f.group("G")->setIsCollapsed(false);
        f.panel->rebuildRowsAnimated(false);
        QVERIFY(f.row("G1"));
        QCOMPARE(keys(f, names), before);
        // Nothing queued means that the pictures came from the cache and no rendering was asked
        // for.
        QCOMPARE(f.panel->pendingPreviewCount(), 0);
    }

    // Checks both directions: five rows must get a new picture and the other seven of the twelve
    // must keep theirs.
    void changeRerendersTheObjectItsGroupsAndInstances()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        // The expectation for IG below rests on this: it is an instance of G, so a change inside G
        // alters what IG shows.
        QVERIFY(qobject_cast<ECInstanceObject*>(f.object("IG"))->rootObjectOfInstance() == f.object("G"));
        const QStringList names = { "A", "B", "G", "G1", "G2", "H", "H1", "C", "D", "IG", "artboard", "artboard2" };
        waitForAll(f, names);
        const QHash<QString, qint64> before = keys(f, names);
        // Only the model is touched; the panel is not told by the test which rows to renew.
        f.object("G1")->setFrame(QRectF(0, 0, 80, 10));
        // The member, its group, the instance showing the group and the artboards they lie on.
        const QStringList changed = { "G1", "G", "IG", "artboard", "artboard2" };
        // The null check comes first because a null image has a key of its own, which would
        // otherwise pass for a new picture.
        for (const QString& name : changed)
            QTRY_VERIFY2(!f.row(name)->previewImage().isNull()
                             && f.row(name)->previewImage().cacheKey() != before.value(name),
                         qPrintable(name));
        // The rows that must not change are compared only when no rendering is left that could
        // still replace a picture.
        QTRY_VERIFY(settled(f));
        for (const QString& name : names)
            if (!changed.contains(name))
                QVERIFY2(f.row(name)->previewImage().cacheKey() == before.value(name), qPrintable(name));
    }

    // The picture size depends on how deep the row lies, so moving an object into a group must
    // bring a picture of the size for the new level.
    void levelChangeRendersAtTheNewSize()
    {
        LayersFixture f;
        waitForAll(f, { "A" });
        const qreal ratio = f.row("A")->previewImage().devicePixelRatio();
        const QSize level1 = f.row("A")->previewImage().size();
        // Only the longer side is compared, since the shorter one follows from the object's
        // proportions. The view size is in points and the image size in pixels, hence the ratio.
        QCOMPARE(std::max(level1.width(), level1.height()), qRound(f.row("A")->iconViewSizeForRowLevel(1) * ratio));
        // A goes from the artboard's own level 1 to level 2 inside G.
        f.artboard()->moveObject(f.object("A"), f.group("G"));
        QTRY_COMPARE(f.row("A")->rowLevel(), 2);
        QCOMPARE(f.row("A")->iconViewSizeForRowLevel(2), 28);
        // With a ratio of 2 the longer side has to become 56 pixels, with a ratio of 1 it has to
        // become 28.
        QTRY_VERIFY(!f.row("A")->previewImage().isNull()
                    && std::max(f.row("A")->previewImage().width(), f.row("A")->previewImage().height())
                        == qRound(28 * ratio));
    }

    // Drawn with its own values, neither object would leave a visible pixel: A is disabled and B
    // has an opacity of 0. The rows must show them all the same.
    void hiddenAndTransparentObjectsShowInTheirRows()
    {
        LayersFixture f;
        f.object("A")->setEnabled(false);
        f.object("B")->setOpacity(0.0);
        waitForAll(f, { "A", "B" });
        QVERIFY(hasOpaquePixel(f.row("A")->previewImage()));
        QVERIFY(hasOpaquePixel(f.row("B")->previewImage()));
        // The model keeps its values: only the copy was changed.
        QVERIFY(!f.object("A")->enabled());
        QCOMPARE(f.object("B")->opacity(), 0.0);
    }

    // Rows draw objects as the canvas does: an unstyled shape in its own grey rather than in
    // the interface's text colour, white ink on a light panel on a dark card.
    void rowsShowObjectsAsTheCanvasDoes()
    {
        LayersFixture f;
        auto* white = new ECFillWithColorFilter();
        white->setColor(Qt::white);
        f.object("B")->addFilter(white);
        waitForAll(f, { "A", "B" });
        const QImage a = f.row("A")->previewImage().convertToFormat(QImage::Format_ARGB32);
        // The middle pixel lies within the shape. A has no filter added here, so its plain fill
        // colour is expected. QColor::rgb reports full alpha, so only the colour is compared.
        QCOMPARE(a.pixelColor(a.width() / 2, a.height() / 2).rgb(), f.object("A")->plainFillColor().rgb());
        const QImage b = f.row("B")->previewImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(b.pixelColor(b.width() / 2, b.height() / 2).rgb(), QColor(Qt::white).rgb());
        // White ink needs the dark card only on a light panel, so under a dark palette the check
        // of the edge is left out.
        if (f.panel->palette().color(QPalette::Window).lightness() > 160) {
            // One pixel below the top edge in the middle column, where the card rather than the
            // shape's ink is expected.
            const QColor edge = b.pixelColor(b.width() / 2, 1);
            QVERIFY2(edge.alpha() > 200 && edge.lightness() < 128, qPrintable(edge.name(QColor::HexArgb)));
        }
    }

    // The card depends on the contrast between ink and panel, not on the ink alone. On a panel of
    // lightness 239, yellow with a lightness of about 155 still needs a dark card, while navy with
    // about 65 needs none. White gets a card on the light panel but not on the dark one.
    void backdropOnlyWhereTheInkWouldNotShow_data()
    {
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("card"); // 0 none, 1 dark, 2 light
        QTest::newRow("white on a light panel") << QColor(Qt::white) << QColor(239, 239, 239) << 1;
        QTest::newRow("yellow on a light panel") << QColor(250, 230, 60) << QColor(239, 239, 239) << 1;
        QTest::newRow("navy on a light panel") << QColor(20, 30, 110) << QColor(239, 239, 239) << 0;
        QTest::newRow("black on a dark panel") << QColor(Qt::black) << QColor(40, 40, 44) << 2;
        QTest::newRow("white on a dark panel") << QColor(Qt::white) << QColor(40, 40, 44) << 0;
        QTest::newRow("nothing inked") << QColor(Qt::transparent) << QColor(239, 239, 239) << 0;
    }
    void backdropOnlyWhereTheInkWouldNotShow()
    {
        QFETCH(QColor, ink);
        QFETCH(QColor, background);
        QFETCH(int, card);
        // The ink covers x 15 to 44 and y 8 to 21 of the 60 by 30 pixels, so a transparent margin
        // remains on all sides in which a card can be seen.
        QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is changed and handed on.
            QPainter painter(&image);
            painter.fillRect(QRect(15, 8, 30, 14), ink);
        }
        // A ratio other than 1 shows whether the function carries it over. The pixel positions
        // below are not affected, as pixelColor counts in pixels.
        image.setDevicePixelRatio(2);
        const QImage shown
            = LayersContentView::previewOnContrastingBackdrop(image, background).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), image.size());
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        // Row 1 lies above the ink, which begins at row 8, so this pixel shows either the card or
        // nothing.
        const QColor edge = shown.pixelColor(30, 1);
        QCOMPARE(edge.alpha() > 200, card != 0);
        // For card 1 the edge has to be dark, for card 2 the same comparison has to come out
        // false, which means light.
        if (card)
            QCOMPARE(edge.lightness() < 128, card == 1);
        // The point (30, 15) lies inside the ink. The card must stay behind it, and a difference
        // below 8 allows for rounding. Transparent ink has no colour to compare.
        if (ink.alpha() > 0)
            QVERIFY(std::abs(shown.pixelColor(30, 15).lightness() - ink.lightness()) < 8);
    }

    // Objects that vanish while they wait in the queue must neither get a row back nor stop the
    // queue for those behind them.
    void objectRemovedWhileQueuedIsSkipped()
    {
        LayersFixture f(20);
        waitForAll(f, { "A", "X5" });
        // A change without particular objects queues the rows again; more than five must be
        // waiting for the test to mean anything.
        f.panel->objectsDidChange({}, nullptr);
        QVERIFY(f.panel->pendingPreviewCount() > 5);
        // X0 to X9 go before the event loop runs again, so the queue has had no chance to drain
        // since it was filled.
        for (int i = 0; i < 10; ++i)
            f.artboard()->removeObject(f.object(QStringLiteral("X%1").arg(i)));
        QTRY_VERIFY(settled(f));
        QVERIFY(!f.row("X3"));
        // X15 was not removed and has to keep or get its picture, although removed objects were
        // queued along with it.
        QTRY_VERIFY(!f.row("X15")->previewImage().isNull());
    }

    // Reporting the known scale must be free of cost, while a new scale must renew the pictures of
    // all rows, groups and the artboard included.
    void scaleChangeRerendersEveryRow()
    {
        LayersFixture f;
        const QStringList names = { "A", "B", "G", "G1", "G2", "H", "H1", "artboard" };
        waitForAll(f, names);
        const QHash<QString, qint64> before = keys(f, names);
        // The current scale again (as the first report after showing was): nothing.
        f.panel->backingStoreScaleDidChangeToForObjectPreviews(f.panel->backingStoreScaleForObjectPreviews());
        QCOMPARE(f.panel->pendingPreviewCount(), 0);
        QCOMPARE(keys(f, names), before);
        f.panel->backingStoreScaleDidChangeToForObjectPreviews(2.0);
        for (const QString& name : names)
            QTRY_VERIFY2(f.row(name)->previewImage().devicePixelRatio() == 2.0, qPrintable(name));
        // G1 lies on level 2, whose view size is 28 points, so at a scale of 2 the longer side has
        // 56 pixels.
        QCOMPARE(std::max(f.row("G1")->previewImage().width(), f.row("G1")->previewImage().height()), 2 * 28);
    }

    // A change of the screen's scale while the window stays on it (a new resolution or
    // dots per inch) renders the rows at the window's ratio again.
    void scaleChangeOnTheSameScreenRerenders()
    {
        LayersFixture f;
        const QStringList names = { "A", "G", "G1", "artboard" };
        waitForAll(f, names);
        const qreal ratio = f.panel->devicePixelRatioF();
        QWindow* handle = f.panel->window()->windowHandle();
        // The test sends a signal of the window's screen below, so the native window and its
        // screen must exist.
        QVERIFY(handle && handle->screen());
        // As if the pictures were made before the screen's scale changed.
        f.panel->backingStoreScaleDidChangeToForObjectPreviews(ratio * 2);
        for (const QString& name : names)
            QTRY_VERIFY2(f.row(name)->previewImage().devicePixelRatio() == ratio * 2, qPrintable(name));
        // The queue has to be empty first, or a rendering at the doubled ratio could still come in
        // after the signal.
        QTRY_VERIFY(settled(f));
        // The value sent is the current one. What counts is that the panel takes the signal as a
        // reason to read the window's ratio again.
        emit handle->screen()->logicalDotsPerInchChanged(handle->screen()->logicalDotsPerInch());
        for (const QString& name : names)
            QTRY_VERIFY2(f.row(name)->previewImage().devicePixelRatio() == ratio, qPrintable(name));
        // The recorded scale must have gone back as well, not just the pictures.
        QCOMPARE(f.panel->backingStoreScaleForObjectPreviews(), ratio);
    }

    // While the user edits, the rows keep their pictures until the new ones are ready: a
    // row never blinks to the placeholder.
    void changedRowsKeepTheirPicturesUntilTheNewOnes()
    {
        LayersFixture f;
        const QStringList names = { "G1", "G", "A" };
        waitForAll(f, names);
        const QHash<QString, qint64> before = keys(f, names);
        f.object("G1")->setFrame(QRectF(0, 0, 80, 10));
        QElapsedTimer clock;
        clock.start();
        bool renewed = false;
        // The limit of two minutes turns a rendering that never comes into a failure instead of an
        // endless loop.
        while (!renewed && clock.elapsed() < 120000) {
            // The rows are looked at between short batches of events, so a picture that is dropped
            // and replaced only later is caught.
            for (const QString& name : names)
                QVERIFY2(!f.row(name)->previewImage().isNull(), qPrintable(name));
            // Both the changed member and its group must have a new picture before the loop ends;
            // A is not part of the change and is checked for its old key below.
            renewed = f.row("G1")->previewImage().cacheKey() != before.value("G1")
                && f.row("G")->previewImage().cacheKey() != before.value("G");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        QVERIFY(renewed);
        QTRY_VERIFY(settled(f));
        QCOMPARE(f.row("A")->previewImage().cacheKey(), before.value("A"));
    }

    // A long queue drains one rendering per 0.05 s tick: after each picture the next one
    // waits for the timer instead of starting at once.
    void oneRenderingPerTick()
    {
        LayersFixture f(20);
        waitForAll(f, { "A", "X5" });
        f.panel->objectsDidChange({}, nullptr);
        QVERIFY(f.panel->pendingPreviewCount() > 5);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> starts;
        // Read before the loop so that a rendering already under way is not counted as a start.
        bool calculating = f.panel->isCalculatingPreview();
        while (starts.size() < 4 && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const bool now = f.panel->isCalculatingPreview();
            // A change from idle to calculating is one start, noted in milliseconds since the
            // clock began.
            if (now && !calculating)
                starts.append(clock.elapsed());
            if (!now && calculating) {
                // Just finished: the next one is not under way yet, the timer is.
                QCoreApplication::processEvents();
                QVERIFY(!f.panel->isCalculatingPreview());
                QVERIFY(f.panel->isPreviewTimerPending());
            }
            // Read again because the events processed above may have changed the state since it
            // was last asked.
            calculating = f.panel->isCalculatingPreview();
        }
        // Fewer than four means that the loop ran into its time limit.
        QCOMPARE(starts.size(), 4);
        // Four starts give three gaps. The bound is 45 ms and not 50, which leaves room for timer
        // inaccuracy and rounding to whole milliseconds.
        for (int i = 1; i < starts.size(); ++i)
            QVERIFY2(starts.at(i) - starts.at(i - 1) >= 45,
                     qPrintable(QString::number(starts.at(i) - starts.at(i - 1))));
        QTRY_VERIFY(settled(f));
    }

    // Before any report the scale is 0.0, which stands for not known yet. Going from there to 2.0
    // must not be treated as a change of scale, or all rows would be rendered twice at the start.
    void firstScaleReportRequeuesNothing()
    {
        LayersFixture f;
        // The fixture's own panel is put out of use; its document and canvas go on to serve the
        // container built below.
        f.panel->teardown();
        // A fresh panel that was never shown has no scale yet.
        ContainerView container;
        container.resize(320, 700);
        container.setDocumentCanvasView(f.canvas.get());
        container.setContentViewClassNames({ QStringLiteral("LayersContentView") });
        container.setDocument(f.document);
        auto* panel = qobject_cast<LayersContentView*>(container.allContentViews().value(0));
        QVERIFY(panel);
        QCOMPARE(panel->backingStoreScaleForObjectPreviews(), 0.0);
        // The number itself does not matter. No events run until it is compared, so only the scale
        // report could alter it.
        const int pending = panel->pendingPreviewCount();
        const qint64 key = panel->findRowForObject(f.object("A"))->previewImage().cacheKey();
        panel->backingStoreScaleDidChangeToForObjectPreviews(2.0);
        QCOMPARE(panel->backingStoreScaleForObjectPreviews(), 2.0);
        // The first report only records the scale: nothing is queued again or dropped.
        QCOMPARE(panel->pendingPreviewCount(), pending);
        QCOMPARE(panel->findRowForObject(f.object("A"))->previewImage().cacheKey(), key);
        // The container is torn down while the fixture's document and canvas still exist.
        container.teardown();
    }

    void changeDuringRenderingEndsWithTheNewContent()
    {
        LayersFixture f;
        waitForAll(f, { "A", "B", "G", "G1", "G2", "H", "H1" });
        // Wide first, then tall while that rendering runs.
        f.object("A")->setFrame(QRectF(0, 0, 80, 10));
        // Starts a rendering at once instead of waiting for the timer.
        f.panel->rebuildNextPreview();
        QVERIFY(f.panel->isCalculatingPreview());
        // No events ran since the rendering began, so its result can only come in after this
        // change and is out of date by then.
        f.object("A")->setFrame(QRectF(0, 0, 10, 80));
        QTRY_VERIFY(settled(f) && !f.row("A")->previewImage().isNull());
        // The final frame of 10 by 80 is eight times as high as wide and passes; a picture of the
        // earlier 80 by 10 frame fails.
        const auto isTall = [](const QImage& image) { return image.height() > 2 * image.width(); };
        QVERIFY(isTall(f.row("A")->previewImage()));
        // The cache holds the new picture too: collapse and expand serve it.
        f.artboard()->setIsCollapsed(true);
        f.panel->rebuildRowsAnimated(false);
        QTRY_VERIFY(!f.row("A"));
        f.artboard()->setIsCollapsed(false);
        f.panel->rebuildRowsAnimated(false);
        // Checked without a retry: the new row must take the picture from the cache straight away.
        QVERIFY(!f.row("A")->previewImage().isNull());
        QVERIFY(isTall(f.row("A")->previewImage()));
    }

    void teardownWithRenderingInFlightIsHarmless()
    {
        LayersFixture f;
        waitForAll(f, { "A" });
        f.panel->objectsDidChange({}, nullptr);
        f.panel->rebuildNextPreview();
        QVERIFY(f.panel->isCalculatingPreview());
        LayersContentViewBaseRowView* row = f.row("A");
        QPointer<LayersContentViewBaseRowView> guard = row;
        f.panel->teardown();
        // Keeps the event loop running so that the unfinished rendering can deliver its result to
        // the panel that has been torn down.
        QTest::qWait(300);
        // The late result must not be put into the cache again, nor may anything be queued.
        QVERIFY(!f.panel->hasCachedPreviewForObject(f.object("A")));
        QCOMPARE(f.panel->pendingPreviewCount(), 0);
    }

    // A rendering that is refused must end like any other, with the queue drained, but leave no
    // empty picture in the row or the cache.
    void drawingRefusedAtExitGivesNoPicture()
    {
        LayersFixture f;
        waitForAll(f, { "A" });
        // Without this the cached picture could satisfy the request and nothing would have to be
        // drawn.
        f.panel->invalidatePreviewCacheForObject(f.object("A"));
        ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
        f.panel->addObjectToCalculatePreview(f.object("A"));
        QTRY_VERIFY(settled(f));
        QTest::qWait(100);
        // The outcome is stored first and checked only after drawing is allowed again, because a
        // failing QVERIFY returns at once and would leave the refusal in force for the next tests.
        const bool empty = f.row("A")->previewImage().isNull() && !f.panel->hasCachedPreviewForObject(f.object("A"));
        ECDrawingContextProvider::resetForTesting();
        QVERIFY(empty);
        // Nothing bad was filed: once drawing is back, the picture comes.
        f.panel->addObjectToCalculatePreview(f.object("A"));
        QTRY_VERIFY(!f.row("A")->previewImage().isNull());
    }

    // The object goes while its picture is being made; the panel must still come to rest, with no
    // row to give the result to.
    void rowRemovedWhileRenderingGetsNothing()
    {
        LayersFixture f;
        waitForAll(f, { "A" });
        f.panel->invalidatePreviewCacheForObject(f.object("A"));
        f.panel->addObjectToCalculatePreview(f.object("A"));
        f.panel->rebuildNextPreview();
        QVERIFY(f.panel->isCalculatingPreview());
        f.artboard()->removeObject(f.object("A"));
        // The calculating state has to end although the result no longer has a place to go.
        QTRY_VERIFY(settled(f));
        QVERIFY(!f.row("A"));
    }
};

// The class is declared in a source file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(TestLayersRowPreviews)
#include "tst_rowpreviews.moc"
