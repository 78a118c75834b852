// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECHEIFWriter.h"
#include "core/export/writers/ECJPEGWriter.h"
#include "core/export/writers/ECPNGStreamWriter.h"
#include "core/export/writers/ECPNGWriter.h"
#include "core/export/writers/ECWriterSupport.h"
#include "core/support/KTImageHelper.h"
#include "helper_exportimages.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Writes generated test images as PNG, JPEG and HEIF and decodes them again to compare size,
// pixels, alpha and density. Lossless output must match exactly, while lossy output is sampled
// inside flat colour blocks with a tolerance. Tests that treat several formats alike take the
// format from a data row and go through one dispatching function; the others call their writer
// directly. The row-by-row PNG writer is driven separately, through its begin, append and finish
// steps. HEIF tests depend on an encoder that may be absent and are then skipped.
enum class Format { PNG, JPEG, HEIF };

// Gives the three writers one signature. PNG drops the compression value and HEIF the density, so
// a test that varies either has to leave that format out of its rows.
bool writeAs(Format format, const QImage& image, const QString& path, qreal compression, qreal dpi, QString* error)
{
    switch (format) {
    case Format::PNG:
        return ECPNGWriter::writeImage(image, path, dpi, error);
    case Format::JPEG:
        return ECJPEGWriter::writeImage(image, path, compression, dpi, error);
    case Format::HEIF:
        return ECHEIFWriter::writeImage(image, path, compression, error);
    }
    // Reached only by a value without a case of its own: a format added to the enum but not to the
    // switch reports failure here, with no error text.
    return false;
}

} // namespace

// Lets QTest columns and QFETCH carry the enum through QVariant. The macro has to stand at global
// scope, and before the first use of the type in a column.
Q_DECLARE_METATYPE(Format)

class TestRasterWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pngRoundTrip_data();
    void pngRoundTrip();
    void jpegFlattensAndKeepsDensity_data();
    void jpegFlattensAndKeepsDensity();
    void heifRoundTripWithAlpha_data();
    void heifRoundTripWithAlpha();
    void heifDecodesInIndependentReader();
    void qualityOrdersFileSize_data();
    void qualityOrdersFileSize();
    void absurdDensityIsClamped_data();
    void absurdDensityIsClamped();
    void failuresAreReported_data();
    void failuresAreReported();
    void streamedPNGRoundTrip_data();
    void streamedPNGRoundTrip();

private:
    // Shared by all tests of the run, so names are built from the data tag, format or size to tell
    // the rows apart.
    QTemporaryDir m_dir;
};

void TestRasterWriters::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestRasterWriters::pngRoundTrip_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("72 dpi, alpha") << 72.0 << true;
    QTest::newRow("300 dpi, alpha") << 300.0 << true;
    QTest::newRow("144 dpi, opaque") << 144.0 << false;
}

// The density, the alpha channel and the pixels are each checked on what QImageReader returns, not
// on the writer's own result.
void TestRasterWriters::pngRoundTrip()
{
    QFETCH(qreal, dpi);
    QFETCH(bool, transparent);
    const QImage image = exportTestImage(160, 120, transparent);
    const QString path = m_dir.filePath(QStringLiteral("roundtrip-%1.png").arg(QTest::currentDataTag()));
    QString error;
    QVERIFY2(ECPNGWriter::writeImage(image, path, dpi, &error), qPrintable(error));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage read = reader.read();
    QVERIFY(!read.isNull());
    QCOMPARE(read.size(), image.size());
    // An opaque image must not gain an alpha channel, and a transparent one must keep it.
    QCOMPARE(read.hasAlphaChannel(), transparent);
    // The file holds whole dots per metre: 300 dpi gives 300 / 0.0254, about 11811.02, stored as
    // 11811. One unit is allowed for rounding.
    QVERIFY(qAbs(read.dotsPerMeterX() - qRound(dpi / 0.0254)) <= 1);
    QVERIFY(qAbs(read.dotsPerMeterY() - qRound(dpi / 0.0254)) <= 1);
    // Either no colour space or sRGB is accepted; another one would change how the same pixel
    // values are shown.
    QVERIFY(!read.colorSpace().isValid() || read.colorSpace() == QColorSpace(QColorSpace::SRgb));
    // Lossless: every pixel comes back as written.
    QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    // The reader may choose another pixel format than the source image has. Both sides are
    // converted and stripped of their colour space, so that the comparison is about pixels only.
    QImage actual = read.convertToFormat(QImage::Format_ARGB32);
    expected.setColorSpace(QColorSpace());
    actual.setColorSpace(QColorSpace());
    QCOMPARE(actual, expected);
}

void TestRasterWriters::jpegFlattensAndKeepsDensity_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<qreal>("compression");
    QTest::newRow("72 dpi, best") << 72.0 << 1.0;
    QTest::newRow("300 dpi, medium") << 300.0 << 0.6;
}

// JPEG has no alpha, so the writer must blend the image onto a ground before encoding; the pixel
// checks at the end show which colour it used.
void TestRasterWriters::jpegFlattensAndKeepsDensity()
{
    QFETCH(qreal, dpi);
    QFETCH(qreal, compression);
    const QImage image = exportTestImage();
    const QString path = m_dir.filePath(QStringLiteral("flat-%1.jpg").arg(int(dpi)));
    QString error;
    QVERIFY2(ECJPEGWriter::writeImage(image, path, compression, dpi, &error), qPrintable(error));

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage read = reader.read();
    QCOMPARE(read.size(), image.size());
    QVERIFY(!read.hasAlphaChannel());
    QVERIFY(qAbs(read.dotsPerMeterX() - qRound(dpi / 0.0254)) <= 40); // JFIF stores whole dpi
    // The transparent quarter becomes white, the blocks keep their colours.
    QVERIFY(colorDistance(read.pixelColor(150, 110), Qt::white) <= 6);
    // These points lie well inside flat blocks, where JPEG errors are small; near an edge the same
    // tolerance could fail.
    QVERIFY(colorDistance(read.pixelColor(20, 20), QColor(220, 30, 40)) <= 12);
    QVERIFY(colorDistance(read.pixelColor(130, 30), QColor(40, 60, 200)) <= 12);
}

void TestRasterWriters::heifRoundTripWithAlpha_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QSize>("size");
    QTest::newRow("alpha") << true << QSize(160, 120);
    QTest::newRow("opaque") << false << QSize(160, 120);
    // Odd sides matter for codecs that store colour at half resolution, where the last column and
    // row have no partner.
    QTest::newRow("odd size") << true << QSize(37, 23);
}

void TestRasterWriters::heifRoundTripWithAlpha()
{
    // The export menus ask KTImageHelper; it must give the writer's own answer.
    QCOMPARE(KTImageHelper::supportsHEIFImageEncode(), ECHEIFWriter::isEncoderAvailable());
    // Without an encoder the writer must still fail with a message, so that is checked before the
    // skip.
    if (!ECHEIFWriter::isEncoderAvailable()) {
        QString error;
        QVERIFY(!ECHEIFWriter::writeImage(exportTestImage(), m_dir.filePath("none.heic"), 0.8, &error));
        QVERIFY(!error.isEmpty());
        QSKIP("No HEVC encoder on this system");
    }
    QFETCH(bool, transparent);
    QFETCH(QSize, size);
    const QImage image = exportTestImage(size.width(), size.height(), transparent);
    // Only the width is in the name, so in a full run the opaque row writes over the file of the
    // alpha row, and the writer has to replace it.
    const QString path = m_dir.filePath(QStringLiteral("roundtrip-%1.heic").arg(size.width()));
    QString error;
    QVERIFY2(ECHEIFWriter::writeImage(image, path, 0.9, &error), qPrintable(error));

    const QImage read = ECHEIFWriter::readImage(path, &error);
    QVERIFY2(!read.isNull(), qPrintable(error));
    QCOMPARE(read.size(), size);
    QCOMPARE(read.hasAlphaChannel(), transparent);
    // Scales with the image to stay inside the red block: (26, 30) at 160 × 120 and (6, 5) at 37 ×
    // 23.
    const QPoint red(size.width() / 6, size.height() / 4);
    QVERIFY(colorDistance(read.pixelColor(red), QColor(220, 30, 40)) <= 16);
    if (transparent) {
        QCOMPARE(read.pixelColor(size.width() - 2, size.height() - 2).alpha(), 0);
        QCOMPARE(read.pixelColor(red).alpha(), 255);
    }
}

// Decoding with another program shows that the file can be read outside this code; in the round
// trip above, a mistake made alike in writing and reading would go unnoticed.
void TestRasterWriters::heifDecodesInIndependentReader()
{
    if (!ECHEIFWriter::isEncoderAvailable())
        QSKIP("No HEVC encoder on this system");
    if (!hasTool(QStringLiteral("heif-convert")))
        QSKIP("heif-convert is not installed");
    const QString path = m_dir.filePath(QStringLiteral("independent.heic"));
    const QString png = m_dir.filePath(QStringLiteral("independent-decoded.png"));
    QString error;
    QVERIFY2(ECHEIFWriter::writeImage(exportTestImage(), path, 0.9, &error), qPrintable(error));
    QVERIFY(runTool(QStringLiteral("heif-convert"), { path, png }));
    const QImage read(png);
    QCOMPARE(read.size(), QSize(160, 120));
    QVERIFY(read.hasAlphaChannel());
    QCOMPARE(read.pixelColor(150, 110).alpha(), 0);
    QVERIFY(colorDistance(read.pixelColor(80, 30), QColor(30, 160, 60)) <= 16);
}

void TestRasterWriters::qualityOrdersFileSize_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("JPEG") << Format::JPEG;
    QTest::newRow("HEIF") << Format::HEIF;
}

void TestRasterWriters::qualityOrdersFileSize()
{
    QFETCH(Format, format);
    // Skips the HEIF row alone; the JPEG row runs on every system.
    if (format == Format::HEIF && !ECHEIFWriter::isEncoderAvailable())
        QSKIP("No HEVC encoder on this system");
    const QImage image = exportTestImage(240, 240, false);
    qint64 previous = 0;
    // The values must rise, since each file has to be strictly larger than the one before.
    // Starting from 0 bytes also makes the first file prove that it is not empty.
    for (qreal compression : { 0.1, 0.5, 0.95 }) {
        const QString path = m_dir.filePath(QStringLiteral("quality-%1-%2").arg(int(format)).arg(compression));
        QString error;
        QVERIFY2(writeAs(format, image, path, compression, 72, &error), qPrintable(error));
        const qint64 size = QFileInfo(path).size();
        QVERIFY2(size > previous, qPrintable(QStringLiteral("%1 bytes at %2").arg(size).arg(compression)));
        previous = size;
    }
}

// HEIF has no row because its writer takes no density.
void TestRasterWriters::absurdDensityIsClamped_data()
{
    QTest::addColumn<Format>("format");
    QTest::newRow("PNG") << Format::PNG;
    QTest::newRow("JPEG") << Format::JPEG;
}

void TestRasterWriters::absurdDensityIsClamped()
{
    QFETCH(Format, format);
    const QString path = m_dir.filePath(QStringLiteral("dense-%1").arg(int(format)));
    QString error;
    // 1e12 dpi would be about 3.9e13 dots per metre, far beyond a 32-bit integer. The write must
    // still succeed, with the density held at the maximum.
    QVERIFY2(writeAs(format, exportTestImage(20, 20), path, 0.8, 1e12, &error), qPrintable(error));
    const QImage read(path);
    QVERIFY(!read.isNull());
    // One dpi is about 39.4 dots per metre, so 40 allows for a format that stores whole dpi.
    QVERIFY(qAbs(read.dotsPerMeterX() - qRound(ECWriterSupport::maximumDPI / 0.0254)) <= 40);
}

void TestRasterWriters::failuresAreReported_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QSize>("size");
    for (const auto& [name, format] :
         { std::pair { "PNG", Format::PNG }, { "JPEG", Format::JPEG }, { "HEIF", Format::HEIF } }) {
        QTest::addRow("%s missing folder", name) << format << QStringLiteral("missing/sub/file") << QSize(20, 20);
        QTest::addRow("%s empty path", name) << format << QString() << QSize(20, 20);
        // A default QSize is invalid, which the test below turns into a null image.
        QTest::addRow("%s null image", name) << format << QStringLiteral("null") << QSize();
        // One pixel beyond the limit in width only; a height of 1 keeps the image small in memory.
        QTest::addRow("%s too wide", name)
            << format << QStringLiteral("wide") << QSize(ECWriterSupport::maximumPixelSide + 1, 1);
    }
}

void TestRasterWriters::failuresAreReported()
{
    QFETCH(Format, format);
    QFETCH(QString, where);
    QFETCH(QSize, size);
    // An empty path must reach the writer empty: joined to the folder, it would name the folder
    // itself and test something else.
    const QString path = where.isEmpty() ? QString() : m_dir.filePath(where);
    QImage image;
    if (size.isValid()) {
        image = QImage(size, QImage::Format_ARGB32);
        image.fill(Qt::red);
    }
    QString error;
    // No encoder check is needed for HEIF here, since a missing encoder must lead to a failure
    // with a message as well.
    QVERIFY(!writeAs(format, image, path, 0.8, 72, &error));
    QVERIFY(!error.isEmpty());
    if (!path.isEmpty())
        QVERIFY(!QFile::exists(path));
}

void TestRasterWriters::streamedPNGRoundTrip_data()
{
    QTest::addColumn<ECPNGStreamWriter::Compression>("compression");
    QTest::addColumn<QList<int>>("blocks"); // rows appended at a time
    QTest::addColumn<bool>("transparent");
    for (const auto& [name, compression] : { std::pair("balanced", ECPNGStreamWriter::Compression::Balanced),
                                             std::pair("fastest", ECPNGStreamWriter::Compression::Fastest) }) {
        // The row counts of each case must add up to the 97 rows of the image. Braces make a list
        // with the single value 97; the parentheses two lines down make 97 entries of 1.
        QTest::addRow("%s, whole, alpha", name) << compression << QList<int> { 97 } << true;
        QTest::addRow("%s, uneven blocks, alpha", name) << compression << QList<int> { 1, 40, 55, 1 } << true;
        QTest::addRow("%s, row by row, opaque", name) << compression << QList<int>(97, 1) << false;
    }
}

void TestRasterWriters::streamedPNGRoundTrip()
{
    QFETCH(ECPNGStreamWriter::Compression, compression);
    QFETCH(QList<int>, blocks);
    QFETCH(bool, transparent);
    if (!ECPNGStreamWriter::isAvailable())
        QSKIP("No deflate implementation on this system");
    QImage image = exportTestImage(131, 97, transparent);
    if (transparent) {
        // Partly covered pixels too, where straight and premultiplied colours differ.
        QPainter painter(&image);
        // Source mode stores the colour with its alpha of 77 as it is; the default mode would
        // blend it with the pixels below and could leave them opaque.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 20, 131, 9), QColor(250, 120, 10, 77));
    }
    const QString path = m_dir.filePath(
        QStringLiteral("streamed-%1.png").arg(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Size and density are given before any pixels, and the device must stay open until finish has
    // returned. The calls go in this order: begin once, appendRows from the top down, finish once.
    ECPNGStreamWriter writer(&file, image.size(), 96, compression);
    QString error;
    QVERIFY2(writer.begin(&error), qPrintable(error));
    int row = 0;
    for (const int count : blocks) {
        // Each copy is an image of its own with count rows. For the blocks 1, 40, 55, 1 the copies
        // start at rows 0, 1, 41 and 96.
        QVERIFY2(writer.appendRows(image.copy(0, row, image.width(), count), &error), qPrintable(error));
        row += count;
    }
    // The rows are complete only now, so the file is closed and read after this call.
    QVERIFY2(writer.finish(&error), qPrintable(error));
    file.close();

    QImageReader reader(path);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QImage actual = read.convertToFormat(QImage::Format_ARGB32);
    QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    actual.setColorSpace(QColorSpace());
    expected.setColorSpace(QColorSpace());
    // Exact equality covers the joins between blocks and the half-transparent band, where a lossy
    // trip through premultiplied colours would show.
    QCOMPARE(actual, expected);
}

QTEST_MAIN(TestRasterWriters)
#include "tst_rasterwriters.moc"
