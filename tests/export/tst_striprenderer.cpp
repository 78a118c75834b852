// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ECExportRendering.h"
#include "core/export/writers/ECJPEGStreamWriter.h"
#include "core/export/writers/ECJPEGWriter.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/export/writers/ECStripRenderer.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/render/ECCompositor.h"
#include "helper_exportdocument.h"
#include "helper_exportimages.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

// A drawing in output pixel coordinates with curves, gradients and transparency, for any size.
void drawScene(QPainter* p, const QSizeF& size)
{
    // The scene depends only on the size passed in, and callers pass the full output size even
    // when one tile is drawn. Shapes then land in the same place in each tile, and a painter set
    // up for the tile shows its part.
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(250, 200, 40));
    gradient.setColorAt(1, QColor(30, 90, 200, 160));
    p->fillRect(QRectF(QPointF(0, 0), size), gradient);
    p->setPen(QPen(QColor(20, 20, 20), size.width() / 40));
    p->setBrush(QColor(220, 30, 40, 200));
    p->drawEllipse(QRectF(size.width() * 0.1, size.height() * 0.15, size.width() * 0.5, size.height() * 0.6));
    // The five points form a star whose edges cross. A QPainterPath fills odd-even by default, so
    // the middle stays open and shows what was drawn before; the pen set for the ellipse outlines
    // the star too.
    QPainterPath star;
    star.moveTo(size.width() * 0.7, size.height() * 0.1);
    star.lineTo(size.width() * 0.95, size.height() * 0.9);
    star.lineTo(size.width() * 0.45, size.height() * 0.35);
    star.lineTo(size.width() * 0.95, size.height() * 0.35);
    star.lineTo(size.width() * 0.45, size.height() * 0.9);
    star.closeSubpath();
    p->setBrush(QColor(20, 150, 60));
    p->drawPath(star);
    // Clearing comes last so that it wipes gradient and shapes alike. It leaves the bottom left
    // corner, a fifth of the width by a tenth of the height, with alpha 0; the PNG and JPEG tests
    // probe a pixel there.
    p->setCompositionMode(QPainter::CompositionMode_Clear);
    p->fillRect(QRectF(0, size.height() * 0.9, size.width() * 0.2, size.height() * 0.1), Qt::transparent);
}

// Independent reference: the whole drawing at the supersampled size, box-filtered.
QImage referenceImage(const QSize& size, int factor)
{
    // A 300 × 200 image at factor 2 is drawn here at 600 × 400, in a single pass and without the
    // strip renderer, so errors at tile borders cannot appear in both pictures.
    QImage big(size * factor, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read through constScanLine().
        QPainter p(&big);
        p.scale(factor, factor);
        drawScene(&p, size);
    }
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // The sums hold alpha, red, green and blue of the premultiplied samples. Averaging
            // premultiplied values keeps transparent samples from tinting the result; at factor 4
            // a sum reaches at most 16 × 255 = 4080.
            int sum[4] = { 0, 0, 0, 0 };
            for (int sy = 0; sy < factor; ++sy)
                for (int sx = 0; sx < factor; ++sx) {
                    const QRgb pm = reinterpret_cast<const QRgb*>(big.constScanLine(y * factor + sy))[x * factor + sx];
                    sum[0] += qAlpha(pm);
                    sum[1] += qRed(pm);
                    sum[2] += qGreen(pm);
                    sum[3] += qBlue(pm);
                }
            // Adding n / 2 before the integer division rounds to the nearest value: with n = 9 a
            // sum of 13 gives 1 and a sum of 14 gives 2. At factor 1 the samples pass through
            // unchanged.
            const int n = factor * factor;
            reinterpret_cast<QRgb*>(result.scanLine(y))[x]
                = qRgba((sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n, (sum[0] + n / 2) / n);
        }
    return result;
}

// Returns the greatest colorDistance() of two pixels at the same place. The loops follow the size
// of the first image, so both must have the same size; callers compare sizes first or render both
// at one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Both sides go to one format first, so a decoded file and a rendered image can be compared
    // whatever format each arrived in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            worst = qMax(worst,
                         colorDistance(QColor::fromRgba(x.pixel(column, row)), QColor::fromRgba(y.pixel(column, row))));
    return worst;
}

// On Linux ru_maxrss is the highest resident size so far, in KiB. It does not fall when memory is
// released, so the difference of two calls is the growth of the peak and not the memory held now.
long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Qt Test calls the private slots in the order of declaration. A slot with a partner ending in
// _data runs once per row of that partner, and the others run once.
class TestStripRenderer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clampedSize_data();
    void clampedSize();
    void stripsMatchWholeRendering_data();
    void stripsMatchWholeRendering();
    void streamedPNGMatches_data();
    void streamedPNGMatches();
    void absurdSizesAreRefused_data();
    void absurdSizesAreRefused();
    void streamedJPEGMatches();
    void unwritableLocationIsReported_data();
    void unwritableLocationIsReported();
    void largestSizeStaysBounded_data();
    void largestSizeStaysBounded();
    void cancelStopsTheRender_data();
    void cancelStopsTheRender();
    void threadedStripsMatchOneStrip_data();
    void threadedStripsMatchOneStrip();
    void threadedCancelStops();
    void firstDrawOnManyThreadsFillsEveryStrip();

private:
    // The test methods write their files here and the folder is removed with the test object. File
    // names therefore have to differ between tests and between rows, which is why some contain the
    // width or the format.
    QTemporaryDir m_dir;
};

// Runs before the other slots. A failure here makes Qt Test skip them, so they can use m_dir
// without checking it again.
void TestStripRenderer::initTestCase() { QVERIFY(m_dir.isValid()); }

// Sizes over 15000 on a side shrink in proportion: 2000 × 60000 is scaled by a quarter to 500 ×
// 15000. Sizes with no usable area are expected to give a default QSize, which is invalid.
void TestStripRenderer::clampedSize_data()
{
    QTest::addColumn<QSizeF>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("within") << QSizeF(100, 50) << QSize(100, 50);
    QTest::newRow("at limit") << QSizeF(15000, 15000) << QSize(15000, 15000);
    QTest::newRow("twice wide") << QSizeF(30000, 15000) << QSize(15000, 7500);
    QTest::newRow("tall") << QSizeF(2000, 60000) << QSize(500, 15000);
    // The scale 15000 / 1e9 would leave a height of 0.000015, so the short side is raised to one
    // pixel instead of vanishing.
    QTest::newRow("thin line") << QSizeF(1e9, 1) << QSize(15000, 1);
    QTest::newRow("tiny") << QSizeF(0.001, 0.001) << QSize(1, 1);
    QTest::newRow("zero") << QSizeF(0, 10) << QSize();
    QTest::newRow("negative") << QSizeF(-5, 10) << QSize();
    // NaN fails ordered comparisons, so a test for values of zero or less would not catch it;
    // infinity passes such a test as well. Both need their own answer.
    QTest::newRow("not a number") << QSizeF(qQNaN(), 10) << QSize();
    QTest::newRow("infinite") << QSizeF(qInf(), 10) << QSize();
}

void TestStripRenderer::clampedSize()
{
    QFETCH(QSizeF, requested);
    QFETCH(QSize, expected);
    QCOMPARE(ECStripRenderer::clampedSize(requested), expected);
}

// The side limit counts supersampled pixels. With factor 2 and a limit of 64 a region may span at
// most 32 output pixels.
void TestStripRenderer::stripsMatchWholeRendering_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("supersampling");
    QTest::addColumn<int>("tileSide");
    QTest::newRow("one strip") << QSize(300, 200) << 1 << 15000;
    QTest::newRow("tiles") << QSize(300, 200) << 1 << 64;
    QTest::newRow("supersampled tiles") << QSize(300, 200) << 2 << 64;
    // A limit of 50 at factor 4 allows regions of 12 whole pixels. Neither 123 nor 77 is a
    // multiple of 12, so narrower tiles are needed at the right and bottom.
    QTest::newRow("4x, odd size") << QSize(123, 77) << 4 << 50;
}

void TestStripRenderer::stripsMatchWholeRendering()
{
    QFETCH(QSize, size);
    QFETCH(int, supersampling);
    QFETCH(int, tileSide);
    ECStripRenderer::Options options;
    options.supersampling = supersampling;
    options.maximumTileSide = tileSide;
    QList<QRectF> regions;
    QString error;
    const QImage image = ECStripRenderer::renderImage(
        size,
        [&](QPainter* p, const QRectF& region) {
            regions.append(region);
            // The whole scene is drawn for each tile, in coordinates of the full output. The
            // result can only be right if the painter arrives already moved, scaled and clipped to
            // the tile.
            drawScene(p, size);
        },
        options, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), size);

    // Regions cover every pixel exactly once and no rendered tile exceeds the side limit.
    QList<int> coverage(size.width() * size.height(), 0);
    for (const QRectF& region : std::as_const(regions)) {
        QVERIFY(region.width() * supersampling <= tileSide);
        QVERIFY(region.height() * supersampling <= tileSide);
        // toRect() rounds, so comparing the result with the region proves that the region lies on
        // whole pixels.
        const QRect r = region.toRect();
        QCOMPARE(QRectF(r), region);
        // This check has to come before the counting loops, because a region outside the image
        // would index past the end of coverage.
        QVERIFY(QRect(QPoint(0, 0), size).contains(r));
        // QRect::bottom() and right() name the last row and column inside the rectangle, hence the
        // inclusive comparison.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ++coverage[y * size.width() + x];
    }
    // A count of 0 would be a gap between tiles and a count of 2 an overlap, where translucent
    // colours would be blended twice.
    QVERIFY(std::all_of(coverage.cbegin(), coverage.cend(), [](int c) { return c == 1; }));
    if (tileSide < size.width())
        QVERIFY(regions.size() > 1);

    // The reference is drawn and filtered by separate code, so small rounding differences are
    // accepted here, unlike in the threaded test, which compares two results of the same renderer.
    const int difference = largestDifference(image, referenceImage(size, supersampling));
    QVERIFY2(difference <= 3,
             qPrintable(QStringLiteral("strips differ from the whole rendering by %1").arg(difference)));
}

// The widths must differ, since the file name is made from the width alone.
void TestStripRenderer::streamedPNGMatches_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("supersampling");
    QTest::newRow("small") << QSize(257, 131) << 1;
    QTest::newRow("supersampled") << QSize(190, 333) << 3;
}

void TestStripRenderer::streamedPNGMatches()
{
    if (!ECPNGStreamWriter::isAvailable())
        QSKIP("No deflate implementation on this system");
    QFETCH(QSize, size);
    QFETCH(int, supersampling);
    ECStripRenderer::Options options;
    options.supersampling = supersampling;
    // A limit of 100 needs at least three tiles across 257 pixels, and at factor 3 at least six
    // across 190. Rows of the file are thus put together from several tiles.
    options.maximumTileSide = 100;
    const auto paint = [size](QPainter* p, const QRectF&) { drawScene(p, size); };
    const QString path = m_dir.filePath(QStringLiteral("streamed-%1.png").arg(size.width()));
    QString error;
    QVERIFY2(ECStripRenderer::renderToPNG(path, size, 300, paint, options, &error), qPrintable(error));

    QImageReader reader(path);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(read.size(), size);
    // PNG stores whole pixels per metre: 300 / 0.0254 is 11811.02, so 11811 is expected, give or
    // take one.
    QVERIFY(qAbs(read.dotsPerMeterX() - qRound(300 / 0.0254)) <= 1);
    // Rendered with the same callback and options as the file, so a difference beyond the
    // conversion of alpha comes from writing or reading the PNG.
    const QImage expected = ECStripRenderer::renderImage(size, paint, options, &error);
    // Premultiplied to straight alpha may move a channel by one.
    QVERIFY(largestDifference(read, expected) <= 1);
    // The corner cleared by drawScene() must come back fully transparent, which shows that the
    // alpha channel reached the file.
    QCOMPARE(read.pixelColor(2, size.height() - 2).alpha(), 0);
}

// The limit is 15000 on a side, so 15001 is the smallest excess. With the largest int even the
// bytes of one row, four per pixel, overflow an int, so a refusal has to precede such arithmetic.
void TestStripRenderer::absurdSizesAreRefused_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("empty") << QSize(0, 0);
    QTest::newRow("negative") << QSize(-5, 10);
    QTest::newRow("one over") << QSize(15001, 10);
    QTest::newRow("tall") << QSize(10, 1000000);
    QTest::newRow("largest int") << QSize(INT_MAX, INT_MAX);
}

void TestStripRenderer::absurdSizesAreRefused()
{
    QFETCH(QSize, size);
    // One flag serves the three entry points tried below. It is checked at the end, so a paint
    // call from any of them fails the test.
    bool painted = false;
    const auto paint = [&painted](QPainter*, const QRectF&) { painted = true; };
    QString error;
    QVERIFY(ECStripRenderer::renderImage(size, paint, {}, &error).isNull());
    QVERIFY(!error.isEmpty());
    // Cleared between the calls so that each refusal has to supply its own message.
    error.clear();
    QVERIFY(!ECStripRenderer::renderStrips(
        size, paint, [](const QImage&, int) { return true; }, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    const QString path = m_dir.filePath(QStringLiteral("absurd.png"));
    QVERIFY(!ECStripRenderer::renderToPNG(path, size, 72, paint, {}, &error));
    QVERIFY(!error.isEmpty());
    // The refusal must come before the target is created, or an empty file would stay behind.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!painted);
}

void TestStripRenderer::streamedJPEGMatches()
{
    if (!ECJPEGStreamWriter::isAvailable())
        QSKIP("No JPEG library on this system");
    const QSize size(301, 157);
    ECStripRenderer::Options options;
    options.supersampling = 2;
    options.maximumTileSide = 90;
    const auto paint = [size](QPainter* p, const QRectF&) { drawScene(p, size); };
    QString error;
    qint64 previousSize = 0;
    // Each file must be larger than the one before, which fixes the direction of the value: 1.0
    // compresses least. Starting previousSize at 0 also requires the first file to have contents.
    for (const qreal compression : { 0.2, 0.6, 1.0 }) {
        const QString path = m_dir.filePath(QStringLiteral("streamed-%1.jpg").arg(compression));
        QVERIFY2(ECStripRenderer::renderToJPEG(path, size, compression, 150, paint, options, &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(path).size() > previousSize);
        previousSize = QFileInfo(path).size();
    }
    // QString::arg() writes 1.0 as "1", so this is the last file of the loop, the one with the
    // smallest losses.
    QImageReader reader(m_dir.filePath(QStringLiteral("streamed-1.jpg")));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage read = reader.read();
    QCOMPARE(read.size(), size);
    QVERIFY(qAbs(read.dotsPerMeterX() - qRound(150 / 0.0254)) <= 1);
    // JPEG has no alpha channel, so the expected image is flattened before the comparison.
    const QImage expected = ECJPEGWriter::flattenedImage(ECStripRenderer::renderImage(size, paint, options, &error));
    // JPEG losses can be large at single pixels along sharp edges, so the mean over 301 × 157 =
    // 47257 pixels is tested and not the maximum. The integer division drops the fraction, so a
    // mean just under 4 still passes.
    qint64 total = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            total += colorDistance(read.pixelColor(x, y), expected.pixelColor(x, y));
    QVERIFY2(total / (size.width() * size.height()) <= 3,
             qPrintable(QString::number(total / (size.width() * size.height()))));
    // The cleared corner is flattened on white.
    QVERIFY(colorDistance(read.pixelColor(3, size.height() - 3), Qt::white) <= 4);
}

void TestStripRenderer::unwritableLocationIsReported_data()
{
    QTest::addColumn<bool>("png");
    QTest::newRow("PNG") << true;
    QTest::newRow("JPEG") << false;
}

// The parent folder is never created, so opening the target fails for both formats. The failure
// has to be noticed before the first paint call and reported through the return value and the
// error text.
void TestStripRenderer::unwritableLocationIsReported()
{
    QFETCH(bool, png);
    const QString path = m_dir.filePath(QStringLiteral("no such folder/out.img"));
    bool painted = false;
    const auto paint = [&painted](QPainter*, const QRectF&) { painted = true; };
    QString error;
    const bool written = png ? ECStripRenderer::renderToPNG(path, QSize(64, 64), 72, paint, {}, &error)
                             : ECStripRenderer::renderToJPEG(path, QSize(64, 64), 0.8, 72, paint, {}, &error);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QVERIFY(!painted); // nothing is rendered for a file that cannot be written
    QVERIFY(!QFile::exists(path));
}

void TestStripRenderer::largestSizeStaysBounded_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("PNG") << QStringLiteral("png");
    QTest::newRow("JPEG") << QStringLiteral("jpg");
}

void TestStripRenderer::largestSizeStaysBounded()
{
    QFETCH(QString, format);
    const bool png = format == QStringLiteral("png");
    if (png ? !ECPNGStreamWriter::isAvailable() : !ECJPEGStreamWriter::isAvailable())
        QSKIP("No streaming encoder on this system");
    // A 15,000-pixel square would take 900 MB as one image; strips keep far below that.
    const QSize size(15000, 15000);
    // Taken before the render and compared with the peak after it, so memory the process used
    // earlier is not counted.
    const long before = peakMemoryKiB();
    const QString path = m_dir.filePath(QStringLiteral("largest.") + format);
    QString error;
    int strips = 0;
    const auto paint = [&strips, size](QPainter* p, const QRectF& region) {
        ++strips;
        // Only the region is filled with the background, while the centred rectangle is given in
        // full output coordinates and crosses many strips.
        p->fillRect(region, QColor(240, 240, 255));
        p->fillRect(QRectF(size.width() / 4.0, size.height() / 4.0, size.width() / 2.0, size.height() / 2.0),
                    QColor(200, 30, 60));
    };
    const bool written = png ? ECStripRenderer::renderToPNG(path, size, 72, paint, {}, &error)
                             : ECStripRenderer::renderToJPEG(path, size, 0.8, 72, paint, {}, &error);
    QVERIFY2(written, qPrintable(error));
    const long grownMiB = (peakMemoryKiB() - before) / 1024;
    // The full image would need about 858 MiB, so a limit of 300 MiB fails if the strips are
    // collected instead of being encoded as they are finished.
    QVERIFY2(grownMiB < 300, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(grownMiB)));
    QVERIFY(strips > 1);
    QImageReader reader(path);
    // Asking the reader for the size needs only the header, so the check does not decode the whole
    // picture into memory.
    QCOMPARE(reader.size(), size);
}

// An empty target stands for rendering into memory; the other rows name the file format and the
// suffix.
void TestStripRenderer::cancelStopsTheRender_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("image") << QString();
    QTest::newRow("PNG") << QStringLiteral("png");
    QTest::newRow("JPEG") << QStringLiteral("jpg");
}

// A flag raised while a tile is being drawn stops the render before the next tile; the
// file is not left behind.
void TestStripRenderer::cancelStopsTheRender()
{
    QFETCH(QString, target);
    // The options hold only a pointer to the flag, so the flag has to outlive the render call.
    std::atomic_bool cancelled { false };
    ECStripRenderer::Options options;
    options.cancelled = &cancelled;
    // A row of 2000 pixels takes 8000 bytes at four bytes per pixel, so 1 MiB holds at most 131
    // rows and the image needs at least 16 strips. Two paint calls are therefore far from the end.
    options.maximumStripBytes = 1 << 20; // many strips
    int tiles = 0;
    const auto paint = [&](QPainter* p, const QRectF& region) {
        ++tiles;
        p->fillRect(region, Qt::red);
        if (tiles == 2)
            cancelled = true;
    };
    const QSize size(2000, 2000);
    const QString path = m_dir.filePath(QStringLiteral("cancelled.") + target);
    QString error;
    bool done = false;
    if (target.isEmpty())
        done = !ECStripRenderer::renderImage(size, paint, options, &error).isNull();
    else if (target == QLatin1String("png"))
        done = ECStripRenderer::renderToPNG(path, size, 72, paint, options, &error);
    else
        done = ECStripRenderer::renderToJPEG(path, size, 0.8, 72, paint, options, &error);
    QVERIFY(!done);
    // Exactly two calls: the tile that raised the flag was finished and no third was begun.
    QCOMPARE(tiles, 2);
    // The fixed reason lets a caller tell a cancel from a real failure.
    QCOMPARE(error, ECStripRenderer::cancelledReason());
    QVERIFY(!QFile::exists(path));
}

// The rows cover 257 rows that two threads cannot share evenly, tiles inside strips,
// supersampling, and an image of 20 rows with more threads than it has work for.
void TestStripRenderer::threadedStripsMatchOneStrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("supersampling");
    QTest::addColumn<int>("tileSide");
    QTest::addColumn<int>("threads");
    QTest::newRow("direct, 4 threads") << QSize(600, 400) << 1 << 15000 << 4;
    QTest::newRow("direct, 2 threads, odd rows") << QSize(301, 257) << 1 << 15000 << 2;
    QTest::newRow("tiles, 3 threads") << QSize(500, 300) << 1 << 128 << 3;
    QTest::newRow("supersampled tiles, 4 threads") << QSize(333, 190) << 3 << 200 << 4;
    QTest::newRow("more threads than strips") << QSize(40, 20) << 2 << 15000 << 8;
}

// Strips drawn on several threads, each clipped to its rows and culled to the objects near
// them, give exactly the pixels of one strip drawn at once; so does the streamed PNG.
void TestStripRenderer::threadedStripsMatchOneStrip()
{
    QFETCH(QSize, size);
    QFETCH(int, supersampling);
    QFETCH(int, tileSide);
    QFETCH(int, threads);
    ExportDocumentPtr document = makeExportDocument();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    // A dashed outline across every strip: its dashes must not shift where strips meet.
    auto* ring = new ECEllipseObject(container);
    // The position is the centre, so the ring spans (10, 5) to (110, 75) in document coordinates.
    ring->setPosition(QPointF(60, 40));
    ring->setScale(QSizeF(100, 70));
    auto* dashed = new ECStrokeFilter();
    dashed->setColor(Qt::black);
    dashed->setWidth(1.5);
    ECLineDashDescriptor dash;
    dash.setDashLengths({ 3, 2 });
    dashed->setLineDashDescriptor(dash);
    ring->addFilter(dashed);
    container->addObject(ring);
    ECCompositor compositor(container, nullptr, 2);
    // Built once, before the callback is made, so that the single strip and the threaded strips
    // draw from the same representations.
    compositor.rebuildAndRenderObjectRepresentationsSynchronously();
    const ECStripRenderer::PaintCallback paint
        = ECExportRendering::paintCallback(&compositor, size, kPrimaryBackground, supersampling);

    ECStripRenderer::Options whole;
    whole.supersampling = supersampling;
    // The largest case, 333 × 190 at factor 3, takes about 2.3 million bytes, so a limit of 1 GiB
    // keeps the image in one strip. The count of callback calls below confirms it.
    whole.maximumStripBytes = qsizetype(1) << 30;
    QList<QRectF> wholeRegions;
    QString error;
    const QImage expected = ECStripRenderer::renderImage(
        size,
        [&](QPainter* p, const QRectF&) {
            wholeRegions.append(QRectF());
            paint(p, QRectF()); // no region: everything is drawn, as before strips were culled
        },
        whole, &error);
    QVERIFY2(!expected.isNull(), qPrintable(error));
    QCOMPARE(wholeRegions.size(), 1);

    ECStripRenderer::Options options;
    options.supersampling = supersampling;
    options.maximumTileSide = tileSide;
    options.threads = threads;
    // The callback runs on several threads and QList does not allow concurrent appends. The lock
    // covers only the append, so the drawing itself still overlaps.
    QMutex mutex;
    QList<QRectF> regions;
    const QImage threaded = ECStripRenderer::renderImage(
        size,
        [&](QPainter* p, const QRectF& region) {
            {
                QMutexLocker lock(&mutex);
                regions.append(region);
            }
            paint(p, region);
        },
        options, &error);
    QVERIFY2(!threaded.isNull(), qPrintable(error));
    // An image of fewer than 64 rows may be cut into fewer strips than there are threads, as in
    // the row that is 20 pixels high.
    if (size.height() >= 64)
        QVERIFY(regions.size() >= threads);
    // Equality without tolerance: clipping, culling and the order in which threads finish must not
    // change a single pixel.
    QCOMPARE(threaded, expected);

    if (!ECPNGStreamWriter::isAvailable())
        return;
    const QString path = m_dir.filePath(QStringLiteral("threaded-%1.png").arg(size.width()));
    QVERIFY2(ECStripRenderer::renderToPNG(path, size, 72, paint, options, &error), qPrintable(error));
    QImageReader reader(path);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    // Premultiplied to straight alpha may move a channel by one.
    QVERIFY(largestDifference(read, expected) <= 1);
    // The callback was made from a pointer to the compositor, so teardown waits until the last
    // render has returned.
    compositor.teardown();
}

// A cancel raised while strips are drawn on several threads stops the render with its
// reason, draws far fewer strips than the whole and leaves no file behind.
void TestStripRenderer::threadedCancelStops()
{
    std::atomic_bool cancelled { false };
    // Atomic because several threads count at once. Each increment returns a different value, so
    // exactly one call sees 3 and raises the flag.
    std::atomic_int strips { 0 };
    ECStripRenderer::Options options;
    options.cancelled = &cancelled;
    options.threads = 4;
    const QSize size(400, 4000); // 16-row strips: 250 of them
    const auto paint = [&](QPainter* p, const QRectF& region) {
        p->fillRect(region, Qt::red);
        if (++strips == 3)
            cancelled = true;
    };
    const QString path = m_dir.filePath(QStringLiteral("threaded-cancelled.png"));
    QString error;
    QVERIFY(!ECStripRenderer::renderToPNG(path, size, 72, paint, options, &error));
    QCOMPARE(error, ECStripRenderer::cancelledReason());
    // Strips already under way on the four threads may still finish after the flag is raised, so
    // the count is bounded and not exact.
    QVERIFY2(strips.load() < 20, qPrintable(QString::number(strips.load())));
    QVERIFY(!QFile::exists(path));
}

// Strips drawn for the first time on many threads at once, from outlines the compositor
// caches once for all of them: every strip shows its part of every object. Paths share lazily
// built paint-engine data, so a shared outline lost whole strips of a shape now and then.
void TestStripRenderer::firstDrawOnManyThreadsFillsEveryStrip()
{
    const QSize size(120, 640); // 16-row strips: 40 of them
    QString error;
    QImage expected;
    {
        ExportDocumentPtr document = makeExportDocument();
        ECCompositor compositor(document->primaryObjectsContainer(), nullptr, 2);
        ECStripRenderer::Options one;
        // A single thread gives the reference, so strips cannot compete for the shared outlines.
        // Document and compositor end with this block, while the image keeps its own pixels.
        one.threads = 1;
        expected = ECStripRenderer::renderImage(size, ECExportRendering::paintCallback(&compositor, size, QColor(), 1),
                                                one, &error);
        compositor.teardown();
    }
    QVERIFY2(!expected.isNull(), qPrintable(error));
    // A fresh document each round: its objects' paths have never been drawn.
    for (int round = 0; round < 150; ++round) {
        ExportDocumentPtr document = makeExportDocument();
        ECCompositor compositor(document->primaryObjectsContainer(), nullptr, 2);
        compositor.rebuildAndRenderObjectRepresentationsSynchronously();
        ECStripRenderer::Options options;
        // Eight threads share 40 strips, about five each, so the first strips start close together
        // while the paths are still undrawn.
        options.threads = 8;
        const QImage threaded = ECStripRenderer::renderImage(
            size, ECExportRendering::paintCallback(&compositor, size, QColor(), 1), options, &error);
        // Teardown comes before the checks, because a failing QVERIFY2 returns from the method at
        // once.
        compositor.teardown();
        QVERIFY2(!threaded.isNull(), qPrintable(error));
        // The fault depends on thread timing, so many rounds are run, and the message names the
        // round that differed.
        QVERIFY2(largestDifference(threaded, expected) == 0, qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

// The class is defined in a .cpp file, so the generated moc code has to be included here, after
// the class.
QTEST_MAIN(TestStripRenderer)
#include "tst_striprenderer.moc"
