// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTFilesHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "core/support/KTImageHelper.h"
#include "core/support/KTRandomHelper.h"
#include "core/support/KTTextDrawingHelper.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtTest>

// Exercises the small helpers for geometry, random numbers, resource files, images and text
// against results worked out by hand. The table tests feed rows from a _data method into the test
// of the same name, while the others build their input in place, as temporary folders, painted
// images or a JPEG with a handmade EXIF block. The random seed and the list of search folders are
// shared by the whole process, so tests that depend on them set them first.
class TestKTHelpers : public QObject {
    Q_OBJECT
private slots:
    void fittedRect_data();
    void fittedRect();
    void otherGeometry();
    void randomIsRepeatableWhenSeeded();
    void randomStaysInBounds();
    void filesSearchRootsInOrder();
    void imageOrientation_data();
    void imageOrientation();
    void pngRoundTripAndBadFiles();
    void colorizeMask();
    void textMeasuringAndTruncation();
    void textAlignment_data();
    void textAlignment();
};

void TestKTHelpers::fittedRect_data()
{
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("fitted");
    QTest::addColumn<QRectF>("scaledNoEnlarge");
    // The scale is the smaller of 100/200 and 100/100, so 0.5: the result is 100 x 50, and the 50
    // left over in height is split into 25 above and below.
    QTest::newRow("wide into square") << QRectF(0, 0, 100, 100) << QSizeF(200, 100) << QRectF(0, 25, 100, 50)
                                      << QRectF(0, 25, 100, 50);
    // Here the two columns part: fitting enlarges by 100/40 = 2.5 to 25 x 100, while the other
    // keeps 10 x 40 and only centres it.
    QTest::newRow("tall into square") << QRectF(0, 0, 100, 100) << QSizeF(10, 40) << QRectF(37.5, 0, 25, 100)
                                      << QRectF(45, 30, 10, 40);
    // The origin of the bounds has to be carried along: the scale is 20/4 = 5, and 20 x 20 centred
    // in a width of 40 starts at x = 10 + 10.
    QTest::newRow("offset bounds") << QRectF(10, 20, 40, 20) << QSizeF(4, 4) << QRectF(20, 20, 20, 20)
                                   << QRectF(28, 28, 4, 4);
    QTest::newRow("same aspect") << QRectF(0, 0, 30, 60) << QSizeF(1, 2) << QRectF(0, 0, 30, 60)
                                 << QRectF(14.5, 29, 1, 2);
    // A side of zero allows no scale, so the result is an empty rectangle at the centre of the
    // bounds and not a division by zero.
    QTest::newRow("empty size") << QRectF(0, 0, 100, 50) << QSizeF(0, 10) << QRectF(50, 25, 0, 0)
                                << QRectF(50, 25, 0, 0);
    QTest::newRow("empty bounds") << QRectF(5, 5, 0, 0) << QSizeF(10, 10) << QRectF(5, 5, 0, 0) << QRectF(5, 5, 0, 0);
}

void TestKTHelpers::fittedRect()
{
    QFETCH(QRectF, bounds);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, fitted);
    QFETCH(QRectF, scaledNoEnlarge);
    QCOMPARE(KTGeometryHelper::fittedRectInBounds(bounds, size), fitted);
    QCOMPARE(KTGeometryHelper::scaledRectInBounds(bounds, size), scaledNoEnlarge);
}

void TestKTHelpers::otherGeometry()
{
    // The first rectangle keeps its size and takes the centre of the second: x = 100 + (20 - 10) /
    // 2 and y = 100 + (20 - 4) / 2.
    QCOMPARE(KTGeometryHelper::centerRect(QRectF(0, 0, 10, 4), QRectF(100, 100, 20, 20)), QRectF(105, 108, 10, 4));
    QCOMPARE(KTGeometryHelper::proportionallyScaleSize(QSizeF(28, 14), QSizeF(14, 14)), QSizeF(14, 7));
    // Unlike scaledRectInBounds, this one does enlarge: 7 x 7 doubles to fill 14 x 14.
    QCOMPARE(KTGeometryHelper::proportionallyScaleSize(QSizeF(7, 7), QSizeF(14, 14)), QSizeF(14, 14));
    // Scaling is about the centre, not the origin: (5, 5) stays in place while the sides double,
    // which moves the corner to (-5, -5).
    QCOMPARE(KTGeometryHelper::scaleRect(QRectF(0, 0, 10, 10), 2), QRectF(-5, -5, 20, 20));
    // The corners come from different points: x runs from -1 to 3 and y from -2 to 10. With no
    // points the result is a null rectangle.
    QCOMPARE(KTGeometryHelper::boundsOfPoints({ QPointF(3, 4), QPointF(-1, 10), QPointF(2, -2) }),
             QRectF(-1, -2, 4, 12));
    QCOMPARE(KTGeometryHelper::boundsOfPoints({}), QRectF());
    // The two points may come in either order; the result has its top left at the smaller
    // coordinates and a positive size.
    QCOMPARE(KTGeometryHelper::rectFromPoint(QPointF(10, 10), QPointF(4, 2)), QRectF(4, 2, 6, 8));
}

void TestKTHelpers::randomIsRepeatableWhenSeeded()
{
    // Collects 60 values from the three kinds of draw, then one from a child generator, so a child
    // that ignored the seed would break the comparison too.
    auto draw = [] {
        QList<double> values;
        for (int i = 0; i < 20; ++i)
            values << KTRandomHelper::randomInt(-5, 5) << KTRandomHelper::randomFloat()
                   << KTRandomHelper::randomDouble();
        QRandomGenerator child = KTRandomHelper::makeGenerator();
        values << child.generateDouble();
        return values;
    };
    KTRandomHelper::seed(1234);
    const QList<double> first = draw();
    KTRandomHelper::seed(1234);
    QCOMPARE(draw(), first);
    KTRandomHelper::seed(4321);
    QVERIFY(draw() != first);
    // Start-up seeding does not undo an explicit seed.
    KTRandomHelper::seed(1234);
    // An explicit seed has to survive this call, or a run seeded before start-up could not be
    // repeated.
    KTRandomHelper::initRandomHelper();
    QCOMPARE(draw(), first);
}

void TestKTHelpers::randomStaysInBounds()
{
    KTRandomHelper::seed(7);
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Bounds given in the wrong order are put right, and both ends belong to the range: -2 to
        // 3 makes the six values counted below.
        const int v = KTRandomHelper::randomInt(3, -2); // swapped bounds
        QVERIFY(v >= -2 && v <= 3);
        seen.insert(v);
        const float f = KTRandomHelper::randomFloat();
        QVERIFY(f >= 0.0f && f < 1.0f);
        const float g = KTRandomHelper::randomFloat(2.0f, 4.0f);
        // With explicit bounds the upper end is tolerated, unlike the plain call above, which must
        // stay below 1.
        QVERIFY(g >= 2.0f && g <= 4.0f);
    }
    QCOMPARE(seen.size(), 6); // both ends are reachable
    // The top of the int range is an edge case: adding 1 to get an exclusive upper bound would
    // overflow.
    QCOMPARE(KTRandomHelper::randomInt(INT_MAX, INT_MAX), INT_MAX);
    // An empty range has no valid index, so -1 comes back and callers must check for it.
    // randomElement returns a null pointer for an empty list in the same way.
    QCOMPARE(KTRandomHelper::randomIndex(0), -1);
    const QList<QString> list { "a", "b", "c" };
    // The pointer is used while the list is alive; it is compared by value, since the test doesn't
    // care which element was drawn.
    const QString* element = KTRandomHelper::randomElement(list);
    QVERIFY(element && list.contains(*element));
    QVERIFY(!KTRandomHelper::randomElement(QList<QString>()));
}

void TestKTHelpers::filesSearchRootsInOrder()
{
    QTemporaryDir app, core;
    QVERIFY(app.isValid() && core.isValid());
    // Creates missing parent folders first, so a nested path can be given directly. One byte will
    // do as content because the lookups compare paths only.
    auto write = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    write(app.filePath("Shared.png"));
    write(core.filePath("Shared.png"));
    write(core.filePath("icons/CoreOnly.png"));
    write(core.filePath("presets/Glow.emblaraFilterPreset"));

    KTFilesHelper::removeAllSearchBundles();
    KTFilesHelper::addBundleToSearchBundles(app.path());
    // The trailing slash is dropped, as the expected list shows; otherwise one folder could be
    // entered twice under two spellings.
    KTFilesHelper::addBundleToSearchBundles(core.path() + "/");
    KTFilesHelper::addBundleToSearchBundles(app.path()); // added once only
    QCOMPARE(KTFilesHelper::searchBundles(), (QStringList { app.path(), core.path() }));

    // The file exists in both folders, and the one added first wins. That lets the application
    // override a resource of the core.
    QCOMPARE(KTFilesHelper::pathForResource("Shared", "png"), app.filePath("Shared.png"));
    QCOMPARE(KTFilesHelper::pathForResource("Shared.png"), app.filePath("Shared.png"));
    // No subfolder is given here, yet the file in icons is found; the preset below names its
    // subfolder.
    QCOMPARE(KTFilesHelper::pathForResource("CoreOnly", "png"), core.filePath("icons/CoreOnly.png"));
    QCOMPARE(KTFilesHelper::pathForResource("Glow", "emblaraFilterPreset", "presets"),
             core.filePath("presets/Glow.emblaraFilterPreset"));
    QCOMPARE(KTFilesHelper::pathForResource("Missing", "png"), QString());
    // A name that climbs out of the search folders is refused with a warning, while a plain miss
    // above returns an empty path silently.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing resource name"));
    QCOMPARE(KTFilesHelper::pathForResource("../Shared", "png"), QString());

    // Named PNGs come through the same search.
    const QImage image(4, 4, QImage::Format_ARGB32);
    QVERIFY(image.save(core.filePath("icons/Tiny.png")));
    QCOMPARE(KTImageHelper::createImageRefFromPNGNamed("Tiny").size(), QSize(4, 4));
    KTFilesHelper::removeAllSearchBundles();
}

namespace {
// A JPEG of a wide image whose EXIF says how to turn it upright.
QByteArray jpegWithOrientation(const QImage& image, quint16 orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0*\0\0\0\x08", 8); // big-endian TIFF, first IFD at 8
    exif += QByteArray("\0\x01", 2); // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    exif += char(orientation >> 8);
    exif += char(orientation & 0xff);
    // The value field of an entry is four bytes wide; a SHORT sits in the first two, so the rest
    // is padded.
    exif += QByteArray("\0\0", 2);
    exif += QByteArray("\0\0\0\0", 4); // no next IFD
    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker: 32 bytes of EXIF data give 34.
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}
}

void TestKTHelpers::imageOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("respect");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("redPixel"); // where the red left half ends up
    QTest::newRow("upright") << 1 << true << QSize(40, 20) << QPoint(5, 10);
    // Orientation 6 asks for a quarter turn clockwise: 40 x 20 becomes 20 x 40 and the left half
    // ends up on top.
    QTest::newRow("turned 90 respected") << 6 << true << QSize(20, 40) << QPoint(10, 5);
    QTest::newRow("turned 90 ignored") << 6 << false << QSize(40, 20) << QPoint(5, 10);
    // Half a turn keeps the size, so only the colour can show it: red moves from the left half to
    // the right.
    QTest::newRow("upside down respected") << 3 << true << QSize(40, 20) << QPoint(35, 10);
}

void TestKTHelpers::imageOrientation()
{
    QFETCH(int, orientation);
    QFETCH(bool, respect);
    QFETCH(QSize, size);
    QFETCH(QPoint, redPixel);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter is gone at the end of the statement, so the image is complete before
    // it is encoded.
    QPainter(&image).fillRect(0, 0, 20, 20, Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpegWithOrientation(image, quint16(orientation)));
    file.close();

    const QImage read = KTImageHelper::createImageRefFromFile(path, respect);
    QCOMPARE(read.size(), size);
    const QColor c = read.pixelColor(redPixel);
    // JPEG is lossy, so the check asks for clearly red instead of an exact value. The sample
    // points lie 15 pixels from the edge between the colours, away from any bleeding.
    QVERIFY2(c.red() > 200 && c.blue() < 60, qPrintable(c.name()));
    if (respect)
        QCOMPARE(KTImageHelper::createImageRefFromFile(path).size(), size); // respecting is the default
}

void TestKTHelpers::pngRoundTripAndBadFiles()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    const QByteArray png = KTImageHelper::pngDataFromCGImageRef(image);
    QVERIFY(png.startsWith("\x89PNG"));
    // Converted first, because images of different formats may not compare equal even when they
    // look alike.
    QCOMPARE(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32), image);
    QVERIFY(KTImageHelper::pngDataFromCGImageRef(QImage()).isEmpty());

    QTemporaryDir dir;
    QFile garbage(dir.filePath("broken.png"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The signature is right but no valid chunk follows, so the file passes for a PNG and fails
    // only in decoding.
    garbage.write("\x89PNG\r\n\x1a\n garbage");
    garbage.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not read the image"));
    QVERIFY(KTImageHelper::createImageRefFromFile(garbage.fileName()).isNull());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not read the image"));
    QVERIFY(KTImageHelper::createImageRefFromFile(dir.filePath("missing.png")).isNull());
    // Whatever the answer, it is stable (the export menus ask it repeatedly).
    QCOMPARE(KTImageHelper::supportsHEIFImageEncode(), KTImageHelper::supportsHEIFImageEncode());
}

// Only the alpha of the mask counts: opaque black and opaque green both turn white, and
// transparency is carried over.
void TestKTHelpers::colorizeMask()
{
    QImage mask(4, 1, QImage::Format_ARGB32);
    mask.setPixel(0, 0, qRgba(0, 0, 0, 0));
    mask.setPixel(1, 0, qRgba(0, 0, 0, 255));
    mask.setPixel(2, 0, qRgba(80, 200, 10, 255));
    mask.setPixel(3, 0, qRgba(0, 0, 0, 128));
    const QImage white = KTImageHelper::colorizeMask(mask, Qt::white).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(white.pixel(0, 0)), 0);
    QCOMPARE(white.pixel(1, 0), qRgba(255, 255, 255, 255));
    QCOMPARE(white.pixel(2, 0), qRgba(255, 255, 255, 255));
    // Going through premultiplied alpha may round, hence the tolerance of one step.
    QVERIFY(qAbs(qAlpha(white.pixel(3, 0)) - 128) <= 1);
    QVERIFY(KTImageHelper::colorizeMask(QImage(), Qt::white).isNull());
}

void TestKTHelpers::textMeasuringAndTruncation()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    const QString text = QStringLiteral("A rather long sentence that has to wrap onto several lines");
    const QSizeF line = KTTextDrawingHelper::sizeOfString(text, font);
    const QSizeF wrapped = KTTextDrawingHelper::sizeOfString(text, font, QSizeF(80, 1000));
    QVERIFY(wrapped.width() <= 80);
    // Three lines at least are expected in 80 pixels; the 1 leaves room for rounding in the line
    // heights.
    QVERIFY(wrapped.height() >= 3 * line.height() - 1);
    // Middle truncation keeps both ends of the text around an ellipsis, and the result, ellipsis
    // included, must fit the width.
    const QString middle = KTTextDrawingHelper::displayedString(text, font, 80, KTTextDrawingHelper::TruncateMiddle);
    QVERIFY(middle.contains(QChar(0x2026)));
    QVERIFY(middle.startsWith(QLatin1Char('A')));
    QVERIFY(middle.endsWith(QStringLiteral("lines")));
    QVERIFY(QFontMetricsF(font).horizontalAdvance(middle) <= 80);
    QVERIFY(KTTextDrawingHelper::displayedString(text, font, 80, KTTextDrawingHelper::TruncateTail)
                .startsWith(QStringLiteral("A ")));
    // With word wrapping nothing is cut: the text comes back whole although it is wider than 80
    // pixels.
    QCOMPARE(KTTextDrawingHelper::displayedString(text, font, 80, KTTextDrawingHelper::WrapWord), text);
}

void TestKTHelpers::textAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("inkFrom");
    QTest::addColumn<int>("inkTo");
    // The range is where ink may appear on an image 200 pixels wide, 60 pixels for a short word;
    // the centre range lies evenly around x = 100.
    QTest::newRow("left") << 0 << 0 << 60;
    QTest::newRow("right") << 1 << 140 << 200;
    QTest::newRow("centre") << 2 << 70 << 130;
}

void TestKTHelpers::textAlignment()
{
    QFETCH(int, alignment);
    QFETCH(int, inkFrom);
    QFETCH(int, inkTo);
    QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    KTTextDrawingHelper::drawString(&painter, QStringLiteral("Hello"), QRectF(0, 0, 200, 20), font, Qt::black,
                                    alignment, KTTextDrawingHelper::TruncateMiddle);
    // Painting has to be finished before the pixels are read.
    painter.end();
    int minX = 1000, maxX = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            }
    QVERIFY2(minX >= inkFrom && maxX <= inkTo, qPrintable(QStringLiteral("%1..%2").arg(minX).arg(maxX)));
}

QTEST_MAIN(TestKTHelpers)
#include "tst_kthelpers.moc"
