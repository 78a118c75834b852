// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageDescriptor.h"
#include "core/imaging/ECImageSegmentationMaskGenerator.h"

#include <QPainter>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

using Generator = ECImageSegmentationMaskGenerator;

std::shared_ptr<const ECImageDescriptor> descriptor(const QImage& image)
{
    return std::make_shared<const ECImageDescriptor>(image);
}

// Two flat colours; columns left of `split` are the first.
QImage twoColours(int width, int height, int split)
{
    // A split of 0, which a one-pixel-wide image gets, leaves the first rectangle empty and the
    // image in the second colour only.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, split, height), QColor(200, 60, 40));
    painter.fillRect(QRect(split, 0, width - split, height), QColor(40, 90, 200));
    return image;
}

QImage flat(int width, int height, QColor colour = QColor(120, 140, 160))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// In these masks 0 is hidden and 255 is visible.
QImage greyMask(int width, int height, int value)
{
    QImage mask(width, height, QImage::Format_Grayscale8);
    mask.fill(value);
    return mask;
}

// Builds a generator and runs the event loop until its preparation has finished, as the wand and
// the colour selection tests need. Returns null after a minute without completion, so callers
// check the pointer before using it. A null mask image means that no stored mask is passed.
std::unique_ptr<Generator> prepared(const QImage& image, const QImage& mask = {})
{
    auto generator = std::make_unique<Generator>(descriptor(image), mask.isNull() ? nullptr : descriptor(mask), 3);
    bool done = false;
    generator->startWithCompletionBlock([&done] { done = true; });
    if (!QTest::qWaitFor([&done] { return done; }, 60000))
        return nullptr;
    return generator;
}

// Adds up coverage instead of counting pixels: 0 counts as one, 255 as nothing and 128 as about a
// half. Soft edges thus contribute their share, and the sum can be compared with a geometric area.
double hiddenArea(const QImage& mask)
{
    double sum = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            sum += (255 - row[x]) / 255.0;
    }
    return sum;
}

// Reads the byte directly without a range check; the point must lie inside the mask.
int valueAt(const Generator& generator, QPoint p) { return generator.mask().constScanLine(p.y())[p.x()]; }

// Copies row by row and leaves out the padding that QImage adds to align scan lines, since its
// content is not part of the mask. Being a copy, the result stays as it was while the generator
// goes on editing.
QByteArray bytesOf(const QImage& mask)
{
    QByteArray bytes;
    for (int y = 0; y < mask.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(mask.constScanLine(y)), mask.width());
    return bytes;
}

// Stores progress in arrival order, and notes whether a callback ever came on a thread other than
// the application's.
class Recorder : public QObject, public ECImageSegmentationGeneratorDelegate {
public:
    QList<double> progress;
    int results = 0;
    bool offMainThread = false;
    void imageSegmentationGeneratorDidUpdateResult(Generator*) override
    {
        ++results;
        // Once set, the flag stays set, so a single stray callback is not covered up by later
        // correct ones.
        offMainThread |= QThread::currentThread() != qApp->thread();
    }
    void imageSegmentationGeneratorRenderProgressChangedTo(Generator*, double value) override
    {
        progress.append(value);
        offMainThread |= QThread::currentThread() != qApp->thread();
    }
};

} // namespace

// Brush, shape, history and border tests build a generator directly and need no preparation; tests
// of the wand or of similar colours go through prepared(). Asynchronous results are awaited with
// the event loop running.
class TestSegmentation : public QObject {
    Q_OBJECT
private slots:
    void descriptorMakesDisplayMasks()
    {
        QImage grey = greyMask(4, 2, 200);
        // A single odd pixel at column 3, row 1 shows that rows and columns are not mixed up in
        // the copies.
        grey.scanLine(1)[3] = 0;
        ECImageDescriptor mask(grey);
        grey.fill(7); // the descriptor keeps its own copy
        QCOMPARE(mask.size(), QSize(4, 2));
        const QImage plain = mask.createMaskImageWithMaximumOpacity(1.0, false);
        QCOMPARE(plain.format(), QImage::Format_Alpha8);
        QCOMPARE(int(plain.constScanLine(0)[0]), 200);
        QCOMPARE(int(plain.constScanLine(1)[3]), 0);
        const QImage inverted = mask.createMaskImageWithMaximumOpacity(0.5, true);
        // Inverting comes before the opacity: (255 - 200) * 0.5 = 27.5, rounded to 28. The hidden
        // pixel gives 127.5, rounded to 128.
        QCOMPARE(int(inverted.constScanLine(0)[0]), 28);
        QCOMPARE(int(inverted.constScanLine(1)[3]), 128);
        QCOMPARE(mask.createCGImageRef(), mask.image());
    }

    void storedMaskOfAnotherSizeIsScaled()
    {
        Generator generator(descriptor(flat(100, 80)), descriptor(greyMask(50, 40, 0)), 3);
        QCOMPARE(generator.mask().size(), QSize(100, 80));
        QCOMPARE(generator.mask().format(), QImage::Format_Grayscale8);
        QVERIFY(!generator.maskIsCompletelyOpaque());
        // Without a stored mask everything starts visible, and there is nothing to reset.
        Generator none(descriptor(flat(10, 10)), nullptr, 3);
        QVERIFY(none.maskIsCompletelyOpaque());
        QVERIFY(!none.canResetMask());
    }

    void wandFollowsColourEdge_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("split");
        QTest::newRow("400 x 300") << 400 << 300 << 199;
        QTest::newRow("4000 x 3000") << 4000 << 3000 << 1999;
        // Above 16 megapixels the regions live on a smaller grid; edges stay within a column.
        QTest::newRow("5000 x 3750") << 5000 << 3750 << 2499;
    }
    void wandFollowsColourEdge()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, split);
        // 1, 10 and 12 for the three rows, which makes the disc radius 8, 80 and 96.
        const int scale = width / 400;
        auto generator = prepared(twoColours(width, height, split));
        QVERIFY(generator);
        for (int level = 0; level < 3; ++level) {
            // With a single region, the wand could not tell the two colours apart.
            QVERIFY(generator->labelCountAtLevel(level) > 1);
            // The levels share one generator, so what the previous level hid has to go first.
            generator->resetMask();
            // Discs that cover the left colour up to its last column, never crossing it.
            const int radius = 8 * scale;
            // Centres are one radius apart both ways. The point farthest from them, the middle of
            // a grid cell, is about 0.71 radius away, so the discs leave no gap.
            QList<QPointF> grid;
            // Runs past the bottom so that the last rows are covered as well.
            for (int y = 0; y < height + radius; y += radius) {
                for (int x = 0; x + radius < split; x += radius)
                    grid.append(QPointF(x, y));
                // An extra column whose discs reach exactly to split - 1.5, since the regular
                // spacing may stop short of the edge. With split 199 and radius 8 the centres are
                // at 189.5 and the discs end at 197.5.
                grid.append(QPointF(split - 1.5 - radius, y));
            }
            // Small dabs down the edge finish the last columns. Radius 1 around split - 1.5
            // reaches split - 0.5, which is still inside the last column of the left colour.
            QList<QPointF> edge;
            for (int y = 0; y < height; y += std::max(1, scale / 4))
                edge.append(QPointF(split - 1.5, y + 0.5));
            generator->startManipulatingMaskBytes();
            generator->addLabelsAtPointsToMask(grid, radius, level);
            generator->addLabelsAtPointsToMask(edge, 1, level);
            generator->doneManipulatingMaskBytes(false);
            const QImage& mask = generator->mask();
            // The two columns that meet at the split are left out of both counts, which gives the
            // edge its tolerance of one column. Everything else must be fully hidden on the left
            // and fully visible on the right.
            int wrongLeft = 0, wrongRight = 0;
            for (int y = 0; y < height; ++y) {
                const uchar* row = mask.constScanLine(y);
                for (int x = 0; x < split - 1; ++x)
                    wrongLeft += row[x] != 0;
                for (int x = split + 1; x < width; ++x)
                    wrongRight += row[x] != 255;
            }
            QVERIFY2(wrongLeft == 0,
                     qPrintable(QStringLiteral("level %1: %2 visible pixels left").arg(level).arg(wrongLeft)));
            QVERIFY2(wrongRight == 0,
                     qPrintable(QStringLiteral("level %1: %2 hidden pixels right").arg(level).arg(wrongRight)));
        }
        // Showing again with the right button's call.
        generator->removeLabelsAtPointsFromMask({ QPointF(10, 10) }, 5, 2);
        // The last pass through the loop left this side hidden, so 255 can only come from the
        // removal.
        QCOMPARE(valueAt(*generator, QPoint(10, 10)), 255);
    }

    void wandClampsLevelAndRadius()
    {
        auto generator = prepared(flat(200, 100));
        QVERIFY(generator);
        // The radius comes before the level, and here both are out of range: -4 and 7. The call
        // must still hide the pixel under the point.
        generator->addLabelsAtPointsToMask({ QPointF(50, 50) }, -4, 7);
        QCOMPARE(valueAt(*generator, QPoint(50, 50)), 0);
        generator->addLabelsAtPointsToMask({ QPointF(150, 50) }, 0, -3);
        QCOMPARE(valueAt(*generator, QPoint(150, 50)), 0);
        // Not a number and far outside the image: the call only has to return, and nothing is
        // checked afterwards.
        generator->addLabelsAtPointsToMask({ QPointF(qQNaN(), 5), QPointF(-500, -500) }, 3, 1);
    }

    void oddSizesPrepare_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("3 x 2") << QSize(3, 2);
        QTest::newRow("thin") << QSize(5000, 3);
        QTest::newRow("tall") << QSize(2, 4000);
    }
    void oddSizesPrepare()
    {
        QFETCH(QSize, size);
        // For the 1 x 1 image the split is 0, so there is one colour. That is why a single region
        // is enough below.
        auto generator = prepared(twoColours(size.width(), size.height(), size.width() / 2));
        QVERIFY(generator);
        QVERIFY(generator->labelCountAtLevel(2) >= 1);
        // The centre of the first pixel, which exists in each of these sizes.
        generator->addLabelsAtPointsToMask({ QPointF(0.5, 0.5) }, 1, 2);
        QCOMPARE(valueAt(*generator, QPoint(0, 0)), 0);
        // A wand call outside a start/done pair is an undo step of its own, so one undo brings
        // back the untouched mask.
        generator->undo();
        QVERIFY(generator->maskIsCompletelyOpaque());
    }

    void brushCoversCapsule_data()
    {
        QTest::addColumn<int>("radius");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        // Equal end points make a stroke of length zero, a plain disc.
        QTest::newRow("dab") << 20 << QPointF(100, 100) << QPointF(100, 100);
        QTest::newRow("horizontal") << 10 << QPointF(40, 60) << QPointF(160, 60);
        QTest::newRow("diagonal") << 15 << QPointF(30, 30) << QPointF(170, 150);
        QTest::newRow("large") << 60 << QPointF(90, 100) << QPointF(110, 90);
        QTest::newRow("small") << 3 << QPointF(10.3, 10.7) << QPointF(50.2, 12.1);
    }
    void brushCoversCapsule()
    {
        QFETCH(int, radius);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        Generator generator(descriptor(flat(200, 200)), nullptr, 3);
        // The target comes first and the starting point second; the last argument hides when true
        // and shows when false.
        generator.brushWithTargetPointFromPoint(to, from, radius, true);
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        // A disc for the two round ends plus a rectangle between them. Radius 10 over 120 pixels
        // gives 314 + 2400 = 2714, so the 2 % tolerance allows about 54 pixels.
        const double expected = M_PI * radius * radius + 2.0 * radius * length;
        const double area = hiddenArea(generator.mask());
        QVERIFY2(std::abs(area - expected) <= 0.02 * expected,
                 qPrintable(QStringLiteral("%1 vs %2").arg(area).arg(expected)));
        // Showing with the same stroke leaves nothing hidden (soft edges stay partly covered).
        generator.brushWithTargetPointFromPoint(to, from, radius, false);
        // The faint rim that may remain is not enough to count as a hidden area that could be
        // grown or shrunk.
        QVERIFY(!generator.canExpandContract());
        QVERIFY(hiddenArea(generator.mask()) < 0.1 * expected);
    }

    void shapesCombine_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("outside");
        QTest::addColumn<QPoint>("cornerOfBox"); // outside the shape, inside its bounds (ellipse, triangle)
        // Rectangle and ellipse are given by two opposite corners of their box, the triangle by
        // its three vertices.
        const QList<QPointF> rect { QPointF(50, 40), QPointF(150, 120) };
        const QList<QPointF> triangle { QPointF(50, 150), QPointF(150, 150), QPointF(100, 50) };
        // Mode 0 hides the inside, mode 1 hides the outside, and mode 2 shows the inside again.
        for (int mode = 0; mode < 3; ++mode) {
            // A rectangle fills its box, so it has no corner to test; the negative point makes the
            // test skip that check.
            QTest::addRow("rectangle %d", mode)
                << 0 << rect << mode << QPoint(100, 80) << QPoint(10, 10) << QPoint(-1, -1);
            // (53, 43) is in the box but outside the ellipse: (47/50)² + (37/40)² is about 1.74,
            // and the ellipse ends at 1.
            QTest::addRow("ellipse %d", mode)
                << 1 << rect << mode << QPoint(100, 80) << QPoint(180, 180) << QPoint(53, 43);
            // At height 60 the triangle spans only 95 to 105, so (55, 60) is outside it.
            QTest::addRow("triangle %d", mode)
                << 2 << triangle << mode << QPoint(100, 120) << QPoint(10, 10) << QPoint(55, 60);
        }
    }
    void shapesCombine()
    {
        QFETCH(int, type);
        QFETCH(QList<QPointF>, points);
        QFETCH(int, mode);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, outside);
        QFETCH(QPoint, cornerOfBox);
        // Showing needs something hidden to start from.
        Generator generator(descriptor(flat(200, 200)), mode == 2 ? descriptor(greyMask(200, 200, 0)) : nullptr, 3);
        generator.createShapeWithPoints(points, type, mode);
        const int insideValue = mode == 1 ? 255 : (mode == 0 ? 0 : 255);
        // In mode 2 the outside is 0 because the mask started fully hidden and the shape leaves it
        // alone; in mode 1 the shape itself hides it.
        const int outsideValue = mode == 0 ? 255 : 0;
        QCOMPARE(valueAt(generator, inside), insideValue);
        QCOMPARE(valueAt(generator, outside), outsideValue);
        if (cornerOfBox.x() >= 0)
            QCOMPARE(valueAt(generator, cornerOfBox), outsideValue);
    }

    void undoRedoRestoreBytes()
    {
        Generator generator(descriptor(flat(300, 300)), nullptr, 3);
        const QByteArray start = bytesOf(generator.mask());
        // All edits up to doneManipulatingMaskBytes() become one undo step, so the two strokes
        // count once. With the two shapes after them, each a step of its own, that makes three.
        generator.startManipulatingMaskBytes();
        generator.brushWithTargetPointFromPoint(QPointF(20, 20), QPointF(280, 200), 12, true);
        generator.brushWithTargetPointFromPoint(QPointF(280, 200), QPointF(290, 290), 12, true);
        generator.doneManipulatingMaskBytes(false);
        const QByteArray first = bytesOf(generator.mask());
        // An ellipse that shows its inside. It crosses the stroke, so the mask really changes and
        // the call earns its undo step.
        generator.createShapeWithPoints({ QPointF(0, 0), QPointF(100, 300) }, 1, 2);
        generator.createShapeWithPoints({ QPointF(10, 10), QPointF(200, 100) }, 0, 0);
        const QByteArray third = bytesOf(generator.mask());
        QCOMPARE(generator.undoStepCount(), 3);

        // Two undos take back the shapes, the third the pair of strokes together.
        generator.undo();
        generator.undo();
        QCOMPARE(bytesOf(generator.mask()), first);
        generator.undo();
        QCOMPARE(bytesOf(generator.mask()), start);
        QVERIFY(!generator.canUndo());
        generator.redo();
        QCOMPARE(bytesOf(generator.mask()), first);
        generator.redo();
        generator.redo();
        QCOMPARE(bytesOf(generator.mask()), third);
        QVERIFY(!generator.canRedo());

        // Reset is one step.
        generator.resetMask();
        QVERIFY(generator.maskIsCompletelyOpaque());
        generator.undo();
        QCOMPARE(bytesOf(generator.mask()), third);

        // A stroke that changes nothing leaves no step (showing what is visible).
        const int steps = generator.undoStepCount();
        generator.startManipulatingMaskBytes();
        // The third state is visible around (250, 20), away from both the rectangle and the
        // stroke, so showing it again alters no byte.
        generator.brushWithTargetPointFromPoint(QPointF(250, 20), QPointF(250, 20), 10, false);
        generator.doneManipulatingMaskBytes(false);
        QCOMPARE(generator.undoStepCount(), steps);
    }

    void historyKeepsFiftySteps()
    {
        Generator generator(descriptor(flat(200, 200)), nullptr, 3);
        // Separate from the later dabs, so its trace can be recognised once the history has
        // dropped its step.
        generator.brushWithTargetPointFromPoint(QPointF(5, 5), QPointF(5, 5), 3, true);
        const QByteArray afterFirst = bytesOf(generator.mask());
        // The dabs run from x = 13 to 160, three pixels apart with radius 1, so each changes the
        // mask and adds a step. With the first dab that makes 51 edits, one more than the history
        // holds.
        for (int i = 1; i <= 50; ++i)
            generator.brushWithTargetPointFromPoint(QPointF(10 + 3 * i, 100), QPointF(10 + 3 * i, 100), 1, true);
        QCOMPARE(generator.undoStepCount(), Generator::MaximumUndoSteps);
        while (generator.canUndo())
            generator.undo();
        // The first step is gone: its dab stays.
        QCOMPARE(bytesOf(generator.mask()), afterFirst);
    }

    void previewStartsFromSnapshot()
    {
        Generator generator(descriptor(flat(300, 300)), nullptr, 3);
        generator.createShapeWithPoints({ QPointF(100, 100), QPointF(200, 200) }, 0, 0);
        const QByteArray snapshot = bytesOf(generator.mask());
        const int steps = generator.undoStepCount();
        generator.startPreviewMode();
        QVERIFY(generator.isInPreviewMode());
        QVERIFY(!generator.previewMaskDifferenceMask());

        // The request is worked on in the background, so its result has to be waited for before
        // the mask is looked at.
        generator.expandMaskByPixels(20);
        generator.waitForPendingPreviewRequest();
        generator.resetMaskBytesToStartOfPreviewMode();
        QCOMPARE(bytesOf(generator.mask()), snapshot);
        generator.expandMaskByPixels(5);
        generator.waitForPendingPreviewRequest();
        // From the snapshot, not from the first result: the hidden square shrinks by 5 only.
        QCOMPARE(valueAt(generator, QPoint(106, 150)), 0);
        // Expanding grows the visible area, so the left side of the hidden square moves from 100
        // to 105: 106 is still hidden and 103 is visible. Had the 20 pixels counted too, the side
        // would be at 125 and 106 would be visible.
        QCOMPARE(valueAt(generator, QPoint(103, 150)), 255);
        QVERIFY(generator.previewMaskDifferenceMask());

        // Discard: the snapshot again, no step.
        generator.discardLastUndoStep();
        generator.doneWithPreviewModeAndKeepChanges(false);
        QCOMPARE(bytesOf(generator.mask()), snapshot);
        QCOMPARE(generator.undoStepCount(), steps);
        QVERIFY(!generator.isInPreviewMode());

        // Keep: the newest request is applied even if it has not arrived yet; one step.
        generator.startPreviewMode();
        // Replaced by the request for 5 pixels before anyone waits for it. Contracting enlarges
        // the hidden square: 5 pixels put its side at 95, between the probes at 96 and 92, whereas
        // 30 would put it at 70.
        generator.contractMaskByPixels(30);
        generator.resetMaskBytesToStartOfPreviewMode();
        generator.contractMaskByPixels(5);
        generator.doneWithPreviewModeAndKeepChanges(true);
        QCOMPARE(valueAt(generator, QPoint(96, 150)), 0);
        QCOMPARE(valueAt(generator, QPoint(92, 150)), 255);
        QCOMPARE(generator.undoStepCount(), steps + 1);
        QTest::qWait(200); // late results of dropped requests change nothing
        // Hidden only if the dropped request for 30 pixels had still been applied.
        QCOMPARE(valueAt(generator, QPoint(80, 150)), 255);
        generator.undo();
        QCOMPARE(bytesOf(generator.mask()), snapshot);
    }

    void runningRequestIsDroppedOnDiscard()
    {
        Generator generator(descriptor(flat(2000, 1500)), nullptr, 3);
        generator.createShapeWithPoints({ QPointF(500, 500), QPointF(1500, 1000) }, 0, 0);
        const QByteArray snapshot = bytesOf(generator.mask());
        generator.startPreviewMode();
        // Deliberately not waited for, so the request may still be running when the preview is
        // discarded.
        generator.expandMaskByPixels(40);
        generator.discardLastUndoStep();
        generator.doneWithPreviewModeAndKeepChanges(false);
        // Keeps the event loop going, so that a late result would have the chance to arrive and
        // spoil the mask.
        QTest::qWait(1000);
        QCOMPARE(bytesOf(generator.mask()), snapshot);
    }

    void similarColoursUseThreshold()
    {
        // Stripes: A (hidden), A′ about ΔE 5 from A, B about ΔE 37 from A.
        QImage image(300, 120, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 100, 120, QColor(128, 128, 128));
        painter.fillRect(100, 0, 100, 120, QColor(140, 140, 140));
        painter.fillRect(200, 0, 100, 120, QColor(230, 230, 230));
        painter.end();
        auto generator = prepared(image);
        QVERIFY(generator);
        // Hides exactly the first stripe, whose colour the selection then starts from.
        generator->createShapeWithPoints({ QPointF(0, 0), QPointF(100, 120) }, 0, 0);
        QVERIFY(generator->canSelectSimilarColors());
        generator->startPreviewMode();
        generator->selectSimilarColorsWithThreshold(10);
        // Here the result arrives through the event loop, while the second request below is waited
        // for explicitly; both ways must work.
        QTRY_VERIFY(generator->previewMaskDifferenceMask());
        QCOMPARE(valueAt(*generator, QPoint(150, 60)), 0);
        QCOMPARE(valueAt(*generator, QPoint(250, 60)), 255);
        // Back to the state where only A is hidden, so the smaller threshold is judged without the
        // stripe the first request added. At 2, A′ is too far away and stays visible.
        generator->resetMaskBytesToStartOfPreviewMode();
        generator->selectSimilarColorsWithThreshold(2);
        generator->waitForPendingPreviewRequest();
        QCOMPARE(valueAt(*generator, QPoint(150, 60)), 255);
        generator->doneWithPreviewModeAndKeepChanges(false);
    }

    void growAndShrinkMoveTheBorder_data()
    {
        QTest::addColumn<bool>("grow");
        QTest::addColumn<int>("pixels");
        QTest::newRow("grow 5") << true << 5;
        QTest::newRow("shrink 5") << false << 5;
        QTest::newRow("grow 20") << true << 20;
    }
    void growAndShrinkMoveTheBorder()
    {
        QFETCH(bool, grow);
        QFETCH(int, pixels);
        // A hidden disc of radius 60 in the middle.
        Generator generator(descriptor(flat(300, 300)), nullptr, 3);
        // The ellipse's box runs from 90 to 210, which gives centre (150, 150) and radius 60.
        generator.createShapeWithPoints({ QPointF(90, 90), QPointF(210, 210) }, 1, 0);
        generator.startPreviewMode();
        if (grow)
            generator.expandMaskByPixels(pixels);
        else
            generator.contractMaskByPixels(pixels);
        // Called without waiting first: keeping the changes has to include the request just made.
        generator.doneWithPreviewModeAndKeepChanges(true);
        // The hidden disc's radius changes by the pixels (the visible area grows or shrinks).
        const double expectedRadius = 60 + (grow ? -pixels : pixels);
        for (int angle = 0; angle < 360; angle += 30) {
            const double a = angle * M_PI / 180;
            // The probes lie 1.5 pixels either side of the expected border. For grow 5 the radius
            // is 55, so at angle 0 they are the columns 203 and 206.
            const QPoint in(int(150 + (expectedRadius - 1.5) * std::cos(a)),
                            int(150 + (expectedRadius - 1.5) * std::sin(a)));
            const QPoint out(int(150 + (expectedRadius + 1.5) * std::cos(a)),
                             int(150 + (expectedRadius + 1.5) * std::sin(a)));
            // The border is soft, so the halfway value decides between hidden and visible instead
            // of exact 0 and 255.
            QVERIFY2(valueAt(generator, in) < 128, qPrintable(QStringLiteral("angle %1").arg(angle)));
            QVERIFY2(valueAt(generator, out) >= 128, qPrintable(QStringLiteral("angle %1").arg(angle)));
        }
    }

    void progressRisesAndArrivesOnMainThread()
    {
        Recorder recorder;
        Generator generator(descriptor(twoColours(640, 480, 300)), nullptr, 3);
        generator.setDelegate(&recorder);
        bool onMain = false;
        generator.startWithCompletionBlock([&] { onMain = QThread::currentThread() == qApp->thread(); });
        QTRY_VERIFY_WITH_TIMEOUT(generator.isPrepared(), 30000);
        QVERIFY(onMain);
        QVERIFY(!recorder.offMainThread);
        QVERIFY(recorder.progress.size() >= 3);
        // Strictly rising: a repeated value is as wrong as a falling one.
        for (int i = 1; i < recorder.progress.size(); ++i)
            QVERIFY(recorder.progress[i] > recorder.progress[i - 1]);
        QCOMPARE(recorder.progress.last(), 1.0);
        // Results are coalesced and delivered later, with the rectangle that changed.
        const int results = recorder.results;
        // No event loop runs between the two dabs and the check after them, so a report at that
        // point would have been sent from inside the brush call.
        generator.brushWithTargetPointFromPoint(QPointF(30, 30), QPointF(30, 30), 5, true);
        generator.brushWithTargetPointFromPoint(QPointF(100, 30), QPointF(100, 30), 5, true);
        QCOMPARE(recorder.results, results);
        QTRY_COMPARE(recorder.results, results + 1);
        // The single report has to cover both dabs: this rectangle spans columns 26 to 105, from
        // the first dab across to the second.
        QVERIFY(generator.lastUpdatedRect().contains(QRect(26, 26, 80, 8)));
    }

    void teardownDuringPreparationStopsCallbacks()
    {
        Recorder recorder;
        bool completed = false;
        {
            // The inner scope destroys the generator before the last wait. The recorder and the
            // flag live outside it, so they outlast it, and a late callback would be noticed.
            Generator generator(descriptor(twoColours(3000, 2000, 1000)), nullptr, 3);
            generator.setDelegate(&recorder);
            generator.startWithCompletionBlock([&] { completed = true; });
            // Gives the preparation time to get going, so that the teardown interrupts work in
            // progress.
            QTest::qWait(50);
            generator.teardown();
            // Reports up to the teardown are fine. From here on the count must not change,
            // although the event loop keeps running.
            const int progressCount = recorder.progress.size();
            QTest::qWait(1000);
            QVERIFY(!completed);
            QCOMPARE(recorder.progress.size(), progressCount);
            generator.teardown(); // safe twice
        }
        QTest::qWait(100);
        QVERIFY(!completed);
    }
};

// Creates the application object in main(); the thread checks compare against the thread it lives
// on.
QTEST_MAIN(TestSegmentation)
#include "tst_segmentation.moc"
