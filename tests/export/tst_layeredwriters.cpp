// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPNGLayersWriter.h"
#include "core/export/writers/ECPSDWriter.h"
#include "helper_exportimages.h"
#include "helper_psdreader.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

// Writes small layered drawings through the PSD writer and the PNG folder writer and reads the
// results back, so that layer order, names, bounds and pixels are checked in the output itself.
// The list built here is the common input: it runs from the bottom layer to the top one, and tests
// address its entries by index, so a change of order, size or position moves many expected values.
// PSD bytes go through readPSD or ImageMagick, PNG files through QImage. The tests share one
// temporary folder, which is checked before the first of them runs.
QList<ECExportLayer> sampleLayers()
{
    QImage square(40, 30, QImage::Format_ARGB32);
    square.fill(QColor(220, 30, 40));
    QImage circle(50, 50, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, and the ellipse leaves the corners unpainted, so
    // they need this fill to be reliably transparent.
    circle.fill(Qt::transparent);
    {
        // The block ends the painter before the image is copied into the returned list; an image
        // should not be shared while a painter is still active on it.
        QPainter p(&circle);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 60, 200, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(0, 0, 50, 50);
    }
    QImage bar(100, 10, QImage::Format_ARGB32);
    bar.fill(QColor(20, 150, 60));
    // Each entry covers a case of its own: an opaque layer, a half-transparent one with a
    // non-ASCII name, a hidden one, and one with a null image.
    return { { QStringLiteral("Red square"), square, QPoint(10, 10), true },
             { QStringLiteral("Blue circle ☆ Ünïcode"), circle, QPoint(40, 20), true },
             { QStringLiteral("Hidden bar"), bar, QPoint(0, 70), false },
             { QStringLiteral("Empty"), QImage(), QPoint(), true } };
}

// Leaves room around the sample layers: the rightmost pixel column they use is 99 and the lowest
// row 79, so points such as (110, 5) and (5, 80) show the background alone.
const QSize canvasSize(120, 90);

} // namespace

class TestLayeredWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void psdLayerRecords_data();
    void psdLayerRecords();
    void psdReadByImageMagick_data();
    void psdReadByImageMagick();
    void psdLongNamesAreCutAtCharacters();
    void psdRefusesBadInput();
    void psdOfManyLargeLayersNeedsFewFiles();
    void pngLayersNamesSortBottomToTop();
    void pngLayersFolderHoldsCanvasSizedImages();
    void pngLayersFailures();

private:
    // Removed with its contents when the test object is destroyed. Files stay there between tests,
    // so a new test needs a file name that is not yet taken.
    QTemporaryDir m_dir;
};

void TestLayeredWriters::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestLayeredWriters::psdLayerRecords_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("compositeChannels");
    // A valid background makes the merged image opaque, so three colour channels are enough; an
    // invalid QColor means no background and adds an alpha channel.
    QTest::newRow("with background") << QColor(250, 240, 200) << 3;
    QTest::newRow("transparent") << QColor() << 4;
}

void TestLayeredWriters::psdLayerRecords()
{
    QFETCH(QColor, background);
    QFETCH(int, compositeChannels);
    QString error;
    // The null QImage stands for "no merged image supplied", which is accepted; a supplied one has
    // to match the canvas, as psdRefusesBadInput checks.
    const QByteArray data = ECPSDWriter::documentData(canvasSize, sampleLayers(), background, QImage(),
                                                      QStringLiteral("Background"), &error);
    QVERIFY2(!data.isEmpty(), qPrintable(error));
    const PSDSummary psd = readPSD(data);
    QVERIFY(psd.valid);
    QCOMPARE(psd.size, canvasSize);
    QCOMPARE(psd.channels, compositeChannels);
    const bool withBackground = background.isValid();
    QCOMPARE(psd.layerCount, 4 + (withBackground ? 1 : 0));
    // The background is written as an extra layer below the others, which shifts the sample layers
    // by one: the circle is record 2 with a background and record 1 without.
    const int first = withBackground ? 1 : 0;
    if (withBackground) {
        QCOMPARE(psd.layers[0].unicodeName, QStringLiteral("Background"));
        QCOMPARE(psd.layers[0].bounds, QRect(QPoint(0, 0), canvasSize));
    }
    QCOMPARE(psd.layers[first].unicodeName, QStringLiteral("Red square"));
    QCOMPARE(psd.layers[first].pascalName, QStringLiteral("Red square"));
    QCOMPARE(psd.layers[first + 1].pascalName, QStringLiteral("Blue circle ☆ Ünïcode"));
    QCOMPARE(psd.layers[first].bounds, QRect(10, 10, 40, 30));
    QCOMPARE(psd.layers[first + 1].unicodeName, QStringLiteral("Blue circle ☆ Ünïcode"));
    QCOMPARE(psd.layers[first + 1].bounds, QRect(40, 20, 50, 50));
    QVERIFY(!psd.layers[first + 2].visible);
    QVERIFY(psd.layers[first + 1].visible);
    // A layer without pixels keeps its record, with empty bounds, so the layer count and the
    // indices of the other layers do not depend on content.
    QVERIFY(psd.layers[first + 3].bounds.isEmpty());
    for (const PSDLayerRecord& layer : psd.layers)
        QCOMPARE(layer.channels, 4);
}

// Both tests run on the same two rows; the channel count is simply not fetched by the ImageMagick
// one.
void TestLayeredWriters::psdReadByImageMagick_data() { psdLayerRecords_data(); }

void TestLayeredWriters::psdReadByImageMagick()
{
    if (!hasTool(QStringLiteral("identify")) || !hasTool(QStringLiteral("convert")))
        QSKIP("ImageMagick is not installed");
    QFETCH(QColor, background);
    // The bool becomes 1 or 0 in the name, so the two rows write layers-1.psd and layers-0.psd and
    // do not overwrite each other.
    const QString path = m_dir.filePath(QStringLiteral("layers-%1.psd").arg(background.isValid()));
    QString error;
    QVERIFY2(ECPSDWriter::write(path, canvasSize, sampleLayers(), background, QImage(), QStringLiteral("Background"),
                                &error),
             qPrintable(error));

    QByteArray listing;
    // The doubled backslash hands identify a literal \n, which it expands itself to one line per
    // image; the split below relies on that.
    QVERIFY(runTool(QStringLiteral("identify"),
                    { QStringLiteral("-format"), QStringLiteral("%w %h %[label]\\n"), path }, &listing));
    const QStringList lines = QString::fromUtf8(listing).split(u'\n', Qt::SkipEmptyParts);
    const bool withBackground = background.isValid();
    // The merged image first, then one entry per layer that has pixels.
    QCOMPARE(lines.size(), 1 + 3 + (withBackground ? 1 : 0));
    QVERIFY2(lines.first().startsWith(QStringLiteral("120 90")), qPrintable(lines.first()));
    QVERIFY2(lines.join(u'|').contains(QStringLiteral("Red square")), qPrintable(lines.join(u'|')));
    QVERIFY(lines.join(u'|').contains(QStringLiteral("Hidden bar")));
    QVERIFY(lines.join(u'|').contains(QStringLiteral("Blue circle ☆ Ünïcode")));

    const QString merged = m_dir.filePath(QStringLiteral("merged-%1.png").arg(background.isValid()));
    // Index 0 selects the merged image; without it, convert would write one output file per image
    // in the PSD.
    QVERIFY(runTool(QStringLiteral("convert"), { path + QStringLiteral("[0]"), merged }));
    const QImage composite(merged);
    QCOMPARE(composite.size(), canvasSize);
    // The writer's own compositing gives the expected pixels, so this compares what ImageMagick
    // decodes with what was meant to be stored. ARGB32 gives unpremultiplied values on the
    // expected side.
    const QImage expected
        = ECPSDWriter::compositeImage(canvasSize, sampleLayers(), background).convertToFormat(QImage::Format_ARGB32);
    // The points lie in the square, at the centre of the circle, just below the hidden bar and to
    // the right of all layers.
    for (const QPoint where : { QPoint(15, 15), QPoint(65, 45), QPoint(5, 80), QPoint(110, 5) }) {
        // The colour of a fully transparent pixel carries no meaning and may differ between
        // programs, so only its alpha is compared.
        if (expected.pixelColor(where).alpha() == 0) {
            QCOMPARE(composite.pixelColor(where).alpha(), 0);
            continue;
        }
        QVERIFY2(colorDistance(composite.pixelColor(where), expected.pixelColor(where)) <= 2,
                 qPrintable(QStringLiteral("%1 at %2,%3, expected %4")
                                .arg(composite.pixelColor(where).name(QColor::HexArgb))
                                .arg(where.x())
                                .arg(where.y())
                                .arg(expected.pixelColor(where).name(QColor::HexArgb))));
    }
    if (!withBackground)
        QCOMPARE(composite.pixelColor(110, 5).alpha(), 0);

    // A layer's own pixels and transparency.
    const QString circlePath = m_dir.filePath(QStringLiteral("circle-%1.png").arg(background.isValid()));
    // With a background the images are merged, background, square, circle, so the circle is 3;
    // without one it moves up to 2.
    QVERIFY(
        runTool(QStringLiteral("convert"), { path + QStringLiteral("[%1]").arg(withBackground ? 3 : 2), circlePath }));
    const QImage circle(circlePath);
    QCOMPARE(circle.size(), QSize(50, 50));
    QVERIFY2(colorDistance(circle.pixelColor(25, 25), QColor(40, 60, 200, 200)) <= 1,
             qPrintable(circle.pixelColor(25, 25).name(QColor::HexArgb)));
    // This corner lies outside the ellipse, so it shows that the layer's alpha survives as well as
    // its colour.
    QCOMPARE(circle.pixelColor(1, 1).alpha(), 0);
}

void TestLayeredWriters::psdLongNamesAreCutAtCharacters()
{
    // 200 three-byte characters: the short name holds whole characters only, the Unicode
    // name all of them.
    const QString name(200, QChar(0x2606));
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::black);
    QString error;
    const QByteArray data = ECPSDWriter::documentData(QSize(4, 4), { { name, pixel, QPoint(1, 1), true } }, QColor(),
                                                      QImage(), QStringLiteral("Background"), &error);
    QVERIFY2(!data.isEmpty(), qPrintable(error));
    const PSDSummary psd = readPSD(data);
    QVERIFY(psd.valid);
    QCOMPARE(psd.layerCount, 1);
    QCOMPARE(psd.layers[0].unicodeName, name);
    // The short name is a Pascal string whose length byte allows 255 bytes, and U+2606 takes three
    // in UTF-8: 85 × 3 = 255, so exactly 85 of the 200 characters fit.
    QCOMPARE(psd.layers[0].pascalName, QString(85, QChar(0x2606)));
}

// The error is cleared before each call, so a message left by an earlier refusal cannot pass for
// the one expected next.
void TestLayeredWriters::psdRefusesBadInput()
{
    QString error;
    QVERIFY(!ECPSDWriter::write(m_dir.filePath("zero.psd"), QSize(0, 10), sampleLayers(), Qt::white, QImage(),
                                QStringLiteral("Background"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!ECPSDWriter::write(m_dir.filePath("huge.psd"), QSize(100000, 100000), {}, Qt::white, QImage(),
                                QStringLiteral("Background"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    // Ten pixels square against a canvas of 120 × 90: a supplied merged image of another size is
    // refused, not scaled or cropped.
    QImage wrongComposite(10, 10, QImage::Format_ARGB32);
    QVERIFY(!ECPSDWriter::write(m_dir.filePath("wrong.psd"), canvasSize, sampleLayers(), Qt::white, wrongComposite,
                                QStringLiteral("Background"), &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!ECPSDWriter::write(m_dir.filePath("missing/dir.psd"), canvasSize, sampleLayers(), Qt::white, QImage(),
                                QStringLiteral("Background"), &error));
    QVERIFY(!error.isEmpty());
    // The file counts its layers in 16 bits: one more is refused, not wrapped around.
    error.clear();
    const QList<ECExportLayer> tooMany(32768, ECExportLayer { QStringLiteral("Empty"), QImage(), QPoint(), true });
    QVERIFY(!ECPSDWriter::write(m_dir.filePath("many.psd"), canvasSize, tooMany, QColor(), QImage(),
                                QStringLiteral("Background"), &error));
    QVERIFY2(error.contains(QStringLiteral("32,767")), qPrintable(error));
    // A refusal must not leave a file behind, not even an empty or partial one.
    for (const char* name : { "zero.psd", "huge.psd", "wrong.psd", "many.psd" })
        QVERIFY(!QFile::exists(m_dir.filePath(QString::fromLatin1(name))));
}

// Layers too large to wait in memory wait in one temporary file, not in four each: with few
// descriptors left (a desktop allows 1,024), a drawing of many large layers still exports.
void TestLayeredWriters::psdOfManyLargeLayersNeedsFewFiles()
{
    const QSize size(1500, 1500); // 9 MB a layer: more than one layer may keep in memory
    QList<ECPSDWriter::RenderedLayer> layers;
    for (int i = 0; i < 12; ++i) {
        const QColor colour = QColor::fromHsv(i * 30, 200, 220);
        layers.append({ QStringLiteral("Band %1").arg(i), [colour, i](QPainter* p, const QRectF&) {
                           // The colour and index are captured by value because the painter
                           // functions run long after this iteration, when writeRendered calls
                           // them.
                           p->fillRect(QRect(i * 100, 0, 100, 1500), colour);
                       } });
    }
    // Paints the layers in list order, bottom first. It holds a reference to the list, which must
    // therefore stay alive and unchanged until writeRendered returns.
    const auto merged = [&layers](QPainter* p, const QRectF& region) {
        for (const ECPSDWriter::RenderedLayer& layer : std::as_const(layers))
            layer.paint(p, region);
    };
    ECStripRenderer::Options options;
    options.threads = 4;
    const QString path = m_dir.filePath(QStringLiteral("bands.psd"));
    QString error;
    bool written = false;
    {
        // A few descriptors more than are open now: fewer than four a layer.
        rlimit was {};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &was) == 0);
        // Twelve spare descriptors stand against the 48 that four for each of twelve layers would
        // take. Only the soft limit is lowered; keeping the hard limit is what lets the process
        // raise it again without privileges.
        const rlimit tight { rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 12), was.rlim_max };
        QVERIFY(setrlimit(RLIMIT_NOFILE, &tight) == 0);
        // The result is stored, not checked at once: a failing QVERIFY returns from the function,
        // and the tight limit would then stay in force for the tests that follow.
        written = ECPSDWriter::writeRendered(path, size, layers, QColor(), merged, options,
                                             QStringLiteral("Background"), &error);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &was) == 0);
    }
    QVERIFY2(written, qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PSDSummary psd = readPSD(file.readAll());
    QVERIFY(psd.valid);
    QCOMPARE(psd.layerCount, 12);
    for (int i = 0; i < 12; ++i) {
        const PSDLayerRecord& layer = psd.layers.at(i);
        QCOMPARE(layer.bounds, QRect(QPoint(), size));
        // For layer 3 this samples x = 350, the middle of its band from 300 to 399, and expects
        // hue 90.
        QCOMPARE(layer.pixels.pixelColor(i * 100 + 50, 700).rgba(), QColor::fromHsv(i * 30, 200, 220).rgba());
        // Samples where the next layer has its band, wrapping from layer 11 to x = 50. It must be
        // empty here, which would fail if layers sharing the temporary file were mixed up.
        QCOMPARE(layer.pixels.pixelColor((i + 1) % 12 * 100 + 50, 700).alpha(), 0);
    }
}

void TestLayeredWriters::pngLayersNamesSortBottomToTop()
{
    QList<ECExportLayer> layers;
    // By name alone these would sort wrongly: "Layer/10" at index 1 comes before "Z top? 0" at
    // index 0. Only the number in front can keep the layer order.
    for (int i = 0; i < 12; ++i)
        layers.append({ i % 2 ? QStringLiteral("Layer/%1").arg(11 - i) : QStringLiteral("Z top? %1").arg(i), QImage(),
                        QPoint(), true });
    QStringList names;
    for (int i = 0; i < layers.size(); ++i)
        names.append(ECPNGLayersWriter::fileNameForLayer(i, int(layers.size()), layers[i].name));
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(sorted, names);
    for (const QString& name : names) {
        QVERIFY2(!name.contains(u'/') && !name.contains(u'?') && name.endsWith(QStringLiteral(".png")),
                 qPrintable(name));
    }
    QCOMPARE(ECPNGLayersWriter::fileNameForLayer(0, 3, QStringLiteral("Logo")), QStringLiteral("01 Logo.png"));
    // The number counts from one and has as many digits as the total needs, but at least two. An
    // empty name adds neither a space nor a placeholder.
    QCOMPARE(ECPNGLayersWriter::fileNameForLayer(99, 150, QString()), QStringLiteral("100.png"));
    // A name must not lead out of the folder: the leading dots go, the slash becomes an
    // underscore, and the two dots left stand harmlessly before ".png".
    QCOMPARE(ECPNGLayersWriter::fileNameForLayer(0, 1, QStringLiteral("../..")), QStringLiteral("01 _...png"));
}

void TestLayeredWriters::pngLayersFolderHoldsCanvasSizedImages()
{
    // Neither level of this path exists yet, so the writer has to create both.
    const QString folder = m_dir.filePath(QStringLiteral("png layers/new folder"));
    QStringList written;
    QString error;
    QVERIFY2(ECPNGLayersWriter::write(folder, canvasSize, sampleLayers(), 144, &written, &error), qPrintable(error));
    // The hidden and the empty layer get files too, so the numbering has no gaps.
    QCOMPARE(written.size(), 4);
    const QStringList onDisk = QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    QCOMPARE(onDisk.size(), 4);
    for (int i = 0; i < onDisk.size(); ++i)
        QCOMPARE(QDir(folder).absoluteFilePath(onDisk[i]), written[i]);
    for (const QString& path : written) {
        const QImage image(path);
        QCOMPARE(image.size(), canvasSize);
        // PNG stores whole pixels per metre: 144 / 0.0254 is about 5669.3, stored as 5669, with
        // one unit allowed for rounding.
        QVERIFY(qAbs(image.dotsPerMeterX() - qRound(144 / 0.0254)) <= 1);
    }
    const QImage bottom(written[0]);
    QVERIFY(colorDistance(bottom.pixelColor(15, 15), QColor(220, 30, 40)) <= 1);
    QCOMPARE(bottom.pixelColor(100, 80).alpha(), 0);
    // Canvas coordinates: (65, 45) is the circle's own (25, 25) moved by its position (40, 20).
    // The square's area at (15, 15) is empty, as each file holds one layer alone.
    const QImage circle(written[1]);
    QCOMPARE(circle.pixelColor(65, 45).alpha(), 200);
    QCOMPARE(circle.pixelColor(15, 15).alpha(), 0);
    QCOMPARE(QImage(written[3]).pixelColor(60, 45).alpha(), 0);
}

void TestLayeredWriters::pngLayersFailures()
{
    // A plain file stands where the folder should be, first as the target itself and then as its
    // parent; a folder can be created in neither case.
    QFile blocker(m_dir.filePath(QStringLiteral("a file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!ECPNGLayersWriter::write(blocker.fileName(), canvasSize, sampleLayers(), 72, nullptr, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    QVERIFY(!ECPNGLayersWriter::write(m_dir.filePath(QStringLiteral("a file/below")), canvasSize, sampleLayers(), 72,
                                      nullptr, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    // The width is refused before anything is created, so not even the folder may exist
    // afterwards.
    QVERIFY(!ECPNGLayersWriter::write(m_dir.filePath(QStringLiteral("huge")), QSize(20000, 10), sampleLayers(), 72,
                                      nullptr, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("huge"))));
}

QTEST_MAIN(TestLayeredWriters)
#include "tst_layeredwriters.moc"
