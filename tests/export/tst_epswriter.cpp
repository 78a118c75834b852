// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECEPSWriter.h"
#include "helper_exportimages.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One unit is one pixel in the reference image and, at 72 dpi, in the Ghostscript image too, so a
// single coordinate addresses the same spot in both.
const QSizeF pageSize(240, 180);
// A grey page can be told from blank white paper, so a background that was not painted shows up.
const QColor pageColor(230, 230, 230);

// One drawing that uses every kind of paint the engine forwards.
void drawScene(QPainter* p)
{
    // The sample points in rendersLikeQPainter_data are chosen from the coordinates used here;
    // moving a shape means moving its points.
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(QRectF(10, 10, 60, 40), QColor(220, 30, 40));

    QPainterPath ring;
    ring.addRect(90, 10, 60, 60);
    // Both rectangles run in the same direction, so a winding fill would close the hole. With the
    // even-odd rule (120, 40) lies in two rectangles and stays empty, while (96, 40) lies in one
    // and is filled.
    ring.addRect(105, 25, 30, 30);
    ring.setFillRule(Qt::OddEvenFill);
    p->fillPath(ring, QColor(40, 60, 200));

    // The gradient spans x 160 to 230, so the sample at 195 is halfway, a middle grey.
    QLinearGradient linear(160, 0, 230, 0);
    linear.setColorAt(0, Qt::black);
    linear.setColorAt(1, Qt::white);
    p->fillRect(QRectF(160, 10, 70, 40), linear);

    // The circle drawn below has the gradient's own centre and radius. The sample at (40, 75) is
    // 25 of 30 units out, about 83 percent of the way from red to yellow.
    QRadialGradient radial(QPointF(40, 100), 30);
    radial.setColorAt(0, QColor(255, 0, 0));
    radial.setColorAt(1, QColor(255, 255, 0));
    p->setPen(Qt::NoPen);
    p->setBrush(radial);
    p->drawEllipse(QRectF(10, 70, 60, 60));

    // Gradient relative to the object's box.
    QLinearGradient boxGradient(0, 0, 0, 1);
    // Here 0 to 1 spans the rectangle's height, y 135 to 175. The samples at 137 and 172 fall at 5
    // and about 93 percent, near the two end colours.
    boxGradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    boxGradient.setColorAt(0, QColor(0, 128, 0));
    boxGradient.setColorAt(1, QColor(0, 0, 128));
    p->setBrush(boxGradient);
    p->drawRect(QRectF(75, 135, 30, 40));

    // The line ends at x 150 and half the pen width is 5, so the sample at (153, 90) has ink only
    // if the round cap is drawn.
    p->setPen(QPen(QColor(20, 150, 60), 10, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(90, 90), QPointF(150, 90));

    QPen dashed(QColor(0, 0, 0), 6, Qt::DashLine, Qt::FlatCap);
    // Dash lengths count in pen widths: 2 times 6 gives 12 units on and 12 off. From x 90 the
    // first dash ends at 102 and the gap at 114, which puts 96 on a dash and 108 in a gap.
    dashed.setDashPattern({ 2, 2 });
    p->setPen(dashed);
    p->drawLine(QPointF(90, 115), QPointF(230, 115));

    p->save();
    // The fill reaches x 230 but the clip ends at 200, so (215, 80) keeps the page colour only
    // when the clip is honoured.
    p->setClipRect(QRectF(160, 60, 40, 40));
    p->fillRect(QRectF(150, 50, 80, 80), QColor(200, 0, 200));
    p->restore();

    p->save();
    p->translate(200, 150);
    // Turned by 45 degrees, the square's corner reaches 14.1 units from its centre instead of 10,
    // so the sample at (212, 150) is covered only after the rotation.
    p->rotate(45);
    p->fillRect(QRectF(-10, -10, 20, 20), QColor(255, 140, 0));
    p->restore();

    QImage checker(2, 2, QImage::Format_RGB32);
    checker.setPixel(0, 0, qRgb(255, 0, 0));
    checker.setPixel(1, 0, qRgb(0, 0, 255));
    checker.setPixel(0, 1, qRgb(0, 0, 255));
    checker.setPixel(1, 1, qRgb(255, 0, 0));
    p->save();
    // Each source pixel becomes a flat cell of 20 by 20. With smoothing the colours would blend
    // and the two cell samples would no longer be pure red and blue.
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->drawImage(QRectF(10, 135, 40, 40), checker);
    p->restore();

    // Half blue over the grey page gives about (115, 115, 242). The opacity is set back by hand
    // because no save and restore surrounds it.
    p->setOpacity(0.5);
    p->fillRect(QRectF(120, 130, 30, 20), QColor(0, 0, 255));
    p->setOpacity(1);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    font.setBold(true);
    p->setFont(font);
    p->setPen(QColor(10, 10, 10));
    // No single sample point looks at the letter; it is covered by the comparison of the whole
    // drawing.
    p->drawText(QPointF(155, 178), QStringLiteral("E"));
}

// Pens, brushes and state changes the first drawing leaves out.
void drawSecondScene(QPainter* p)
{
    // Its sample points are in moreStateRendersLikeQPainter_data and depend on these coordinates
    // in the same way.
    p->setRenderHint(QPainter::Antialiasing);

    // A cosmetic pen keeps its device width under a scale.
    p->save();
    p->scale(4, 4);
    QPen cosmetic(QColor(200, 0, 0), 3);
    // Scaled by 4, the line lies at y 20. Its 3 device pixels cover 18.5 to 21.5, while an
    // ordinary pen would grow to 12 and cover 14 to 26, colouring the sample at (40, 24).
    cosmetic.setCosmetic(true);
    p->setPen(cosmetic);
    p->drawLine(QPointF(2.5, 5), QPointF(20, 5));
    p->restore();

    // Miter join of a thick open polyline.
    QPen miter(QColor(0, 0, 160), 12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // The two legs meet at a right angle in (130, 20). The miter reaches 6 times the square root
    // of 2, about 8.5 units, above it to y 11.5; a round join would stop at 14, so the sample at y
    // 13 tells them apart.
    p->setPen(miter);
    const QPointF corner[] = { QPointF(100, 50), QPointF(130, 20), QPointF(160, 50) };
    p->drawPolyline(corner, 3);

    // A texture brush moved by a brush transform.
    QImage texture(10, 10, QImage::Format_RGB32);
    texture.fill(QColor(0, 170, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            texture.setPixel(x, y, qRgb(250, 250, 0));
    // Tiles repeat every 10 units from the painter's origin, so one starts exactly at (180, 10).
    // The sample at (182, 12) falls on the tile's yellow corner and (187, 17) on its green part.
    QBrush textured(texture);
    p->setPen(Qt::NoPen);
    p->setBrush(textured);
    p->drawRect(QRectF(180, 10, 50, 50));

    // Two clips intersected under different transforms, then clipping switched off.
    p->save();
    p->setClipRect(QRectF(10, 70, 60, 60));
    p->translate(40, 100);
    p->rotate(45);
    // This square is turned about (40, 100) and reaches 28.3 units along the axes. The point (57,
    // 83) would lie inside it unrotated but lies outside it now, although the first clip contains
    // it.
    p->setClipRect(QRectF(-20, -20, 40, 40), Qt::IntersectClip);
    // A clip keeps the place it had when it was set, so the fill can go back to page coordinates
    // without moving it.
    p->resetTransform();
    p->fillRect(QRectF(0, 60, 90, 80), QColor(120, 0, 120));
    // The next rectangle lies outside both clips and appears only if they are really lifted.
    p->setClipping(false);
    p->fillRect(QRectF(80, 125, 20, 20), QColor(0, 120, 120));
    p->restore();

    // A curved closed path stroked with a round join.
    QPainterPath curve;
    curve.moveTo(120, 80);
    curve.cubicTo(150, 60, 190, 100, 220, 80);
    curve.lineTo(220, 110);
    // The closing edge runs from (220, 110) back to (120, 80). At x 200 it is at y 104 and the
    // curve near 86, so the sample at (200, 98) shows the fill between them.
    curve.closeSubpath();
    p->setPen(QPen(QColor(0, 0, 0), 4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p->setBrush(QColor(255, 200, 200));
    p->drawPath(curve);

    // Radial gradient with a focal point and a reflecting spread.
    QRadialGradient focal(QPointF(180, 150), 15, QPointF(175, 145));
    focal.setColorAt(0, Qt::white);
    focal.setColorAt(1, QColor(0, 0, 255));
    // The rectangle reaches well past the radius of 15, so the spread decides the colour there;
    // the sample at (222, 130) is in that outer part.
    focal.setSpread(QGradient::ReflectSpread);
    p->setPen(Qt::NoPen);
    p->setBrush(focal);
    p->drawRect(QRectF(150, 120, 80, 55));

    // Translucency under a transform.
    p->save();
    // The moved rectangle covers x 105 to 140 and y 118 to 144. The sample at (138, 140) lies
    // close to its far corner, where a wrong offset or size would show.
    p->translate(105, 118);
    p->setOpacity(0.5);
    p->fillRect(QRectF(0, 0, 35, 26), QColor(0, 0, 255));
    p->restore();

    // Brushes cairo lacks arrive through QPainter's own fallback.
    QConicalGradient conical(QPointF(122, 162), 0);
    // The angle runs counter-clockwise from the right. The sample left of the centre is half a
    // turn in, at pure green, and the one above is a quarter turn in, between red and green.
    conical.setColorAt(0, QColor(255, 0, 0));
    conical.setColorAt(0.5, QColor(0, 255, 0));
    conical.setColorAt(1, QColor(255, 0, 0));
    p->setBrush(conical);
    p->drawRect(QRectF(105, 150, 35, 25));
    p->setBrush(QBrush(QColor(90, 60, 30), Qt::CrossPattern));
    p->drawRect(QRectF(62, 30, 25, 25));

    // A tiled pixmap stands for repeated images.
    QImage tileImage(8, 8, QImage::Format_RGB32);
    tileImage.fill(QColor(255, 100, 0));
    // Tiles of 8 fit five times across 40 but 3.75 times down 30, so the last row has to be cut
    // off.
    p->drawTiledPixmap(QRectF(10, 140, 40, 30), QPixmap::fromImage(tileImage));
}

// Paints a scene with QPainter's own raster engine at one pixel per unit. The image is filled with
// the page colour first, as the writer is asked to do for the EPS file.
QImage referenceImage(void (*scene)(QPainter*))
{
    QImage image(pageSize.toSize(), QImage::Format_RGB32);
    image.fill(pageColor);
    QPainter painter(&image);
    scene(&painter);
    return image;
}

// Returns a null image if the tool fails. The 72 dpi resolution and the crop to the bounding box
// give an image of the page's size, and the alpha bits turn on anti-aliasing so that edges
// resemble QPainter's.
QImage renderWithGhostscript(const QString& eps, const QString& png)
{
    if (!runTool(QStringLiteral("gs"),
                 { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                   QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=png16m"),
                   QStringLiteral("-r72"), QStringLiteral("-dGraphicsAlphaBits=4"), QStringLiteral("-dTextAlphaBits=4"),
                   QStringLiteral("-sOutputFile=") + png, eps }))
        return {};
    return QImage(png);
}

} // namespace

// initTestCase writes and renders both scenes once, and the comparison tests only read the stored
// images. Each scene has its EPS file, its rendering by Ghostscript and its reference by QPainter.
class TestEPSWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void boundingBoxCoversPage();
    void rendersLikeQPainter_data();
    void rendersLikeQPainter();
    void moreStateRendersLikeQPainter_data();
    void moreStateRendersLikeQPainter();
    void wholeDrawingMatches_data();
    void wholeDrawingMatches();
    void vectorsStayVector();
    void neverTransparent_data();
    void neverTransparent();
    void degenerateDrawingKeepsThePage();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    // A member, so the files last until the test object goes; later tests open the EPS files
    // written at the start.
    QTemporaryDir m_dir;
    QString m_eps;
    // Stays null without Ghostscript, which the comparison tests take as the sign to skip.
    QImage m_rendered;
    QImage m_reference;
    QString m_secondEps;
    QImage m_secondRendered;
    QImage m_secondReference;
};

// A failed check here makes QtTest leave out the test functions, so none of them runs on a missing
// EPS file.
void TestEPSWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_eps = m_dir.filePath(QStringLiteral("scene.eps"));
    QString error;
    QVERIFY2(ECEPSWriter::write(m_eps, pageSize, pageColor, drawScene, &error), qPrintable(error));
    m_reference = referenceImage(drawScene);
    m_secondEps = m_dir.filePath(QStringLiteral("second.eps"));
    QVERIFY2(ECEPSWriter::write(m_secondEps, pageSize, pageColor, drawSecondScene, &error), qPrintable(error));
    m_secondReference = referenceImage(drawSecondScene);
    if (hasTool(QStringLiteral("gs"))) {
        m_rendered = renderWithGhostscript(m_eps, m_dir.filePath(QStringLiteral("scene.png")));
        m_secondRendered = renderWithGhostscript(m_secondEps, m_dir.filePath(QStringLiteral("second.png")));
    }
}

// Checks the box twice: as declared in the file's text, which needs no tool, and as measured by
// Ghostscript from what is actually painted.
void TestEPSWriter::boundingBoxCoversPage()
{
    QFile file(m_eps);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    QVERIFY(text.contains("%%LanguageLevel: 3"));
    const QRegularExpression bbox(QStringLiteral("%%BoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)"));
    const auto match = bbox.match(QString::fromLatin1(text));
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1).toInt(), 0);
    QCOMPARE(match.captured(2).toInt(), 0);
    QCOMPARE(match.captured(3).toInt(), 240);
    QCOMPARE(match.captured(4).toInt(), 180);

    if (!hasTool(QStringLiteral("gs")))
        QSKIP("Ghostscript is not installed");
    QProcess gs;
    // The bbox device prints its measurement on standard error, so the process is run directly and
    // that stream is read.
    gs.start(QStringLiteral("gs"),
             { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
               QStringLiteral("-sDEVICE=bbox"), m_eps });
    QVERIFY(gs.waitForFinished(60000));
    const QString measured = QString::fromLatin1(gs.readAllStandardError());
    const auto hiRes
        = QRegularExpression(QStringLiteral("%%HiResBoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)")).match(measured);
    QVERIFY2(hiRes.hasMatch(), qPrintable(measured));
    // The shapes of the scene start 10 units in from the left and top, so a measured box of the
    // full page also shows that the background is painted to the edges. A tenth of a point is
    // allowed for rounding.
    const QList<qreal> expected { 0, 0, 240, 180 };
    for (int i = 0; i < 4; ++i)
        QVERIFY2(qAbs(hiRes.captured(i + 1).toDouble() - expected[i]) < 0.1, qPrintable(measured));
}

// A valid colour in a row is checked against the QPainter reference as well; an invalid one limits
// the row to comparing the two renderings.
void TestEPSWriter::rendersLikeQPainter_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QColor>("expected");
    const QColor computed; // colours QPainter computes (gradients, blends) are taken from its rendering
    QTest::newRow("solid fill") << QPoint(40, 30) << QColor(220, 30, 40);
    QTest::newRow("even-odd ring") << QPoint(96, 40) << QColor(40, 60, 200);
    QTest::newRow("even-odd hole") << QPoint(120, 40) << pageColor;
    QTest::newRow("linear gradient dark end") << QPoint(170, 30) << computed;
    QTest::newRow("linear gradient middle") << QPoint(195, 30) << computed;
    QTest::newRow("linear gradient light end") << QPoint(222, 30) << computed;
    QTest::newRow("radial gradient centre") << QPoint(40, 100) << QColor(255, 0, 0);
    QTest::newRow("radial gradient outer") << QPoint(40, 75) << computed;
    QTest::newRow("box gradient top") << QPoint(90, 137) << computed;
    QTest::newRow("box gradient bottom") << QPoint(90, 172) << computed;
    QTest::newRow("thick stroke") << QPoint(120, 88) << QColor(20, 150, 60);
    QTest::newRow("round cap") << QPoint(153, 90) << QColor(20, 150, 60);
    QTest::newRow("dash on") << QPoint(96, 115) << QColor(0, 0, 0);
    QTest::newRow("dash off") << QPoint(108, 115) << pageColor;
    QTest::newRow("inside clip") << QPoint(180, 80) << QColor(200, 0, 200);
    QTest::newRow("outside clip") << QPoint(215, 80) << pageColor;
    QTest::newRow("rotated corner") << QPoint(212, 150) << QColor(255, 140, 0);
    QTest::newRow("image red cell") << QPoint(20, 145) << QColor(255, 0, 0);
    QTest::newRow("image blue cell") << QPoint(40, 145) << QColor(0, 0, 255);
    QTest::newRow("half opacity") << QPoint(135, 140) << computed;
}

void TestEPSWriter::rendersLikeQPainter()
{
    if (m_rendered.isNull())
        QSKIP("Ghostscript is not installed");
    QFETCH(QPoint, where);
    QFETCH(QColor, expected);
    // Sizes are compared first, since a point means the same place in both images only if they
    // match.
    QCOMPARE(m_rendered.size(), m_reference.size());
    const QColor reference = m_reference.pixelColor(where);
    const QColor rendered = m_rendered.pixelColor(where);
    // Testing the reference against the known colour catches a sample point that misses its shape;
    // otherwise both images could agree on the wrong spot.
    if (expected.isValid())
        QVERIFY2(colorDistance(reference, expected) <= 8, qPrintable(reference.name()));
    QVERIFY2(colorDistance(rendered, reference) <= 12,
             qPrintable(QStringLiteral("%1 rendered, %2 expected").arg(rendered.name(), reference.name())));
}

// Several rows come in pairs, one point that must be painted and one nearby that must not, so an
// effect that is ignored fails as surely as one that is missing.
void TestEPSWriter::moreStateRendersLikeQPainter_data()
{
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QColor>("expected");
    const QColor computed;
    QTest::newRow("cosmetic pen centre") << QPoint(40, 20) << QColor(200, 0, 0);
    QTest::newRow("cosmetic pen stays thin") << QPoint(40, 24) << pageColor;
    QTest::newRow("miter tip") << QPoint(130, 13) << QColor(0, 0, 160);
    QTest::newRow("texture light cell") << QPoint(182, 12) << QColor(250, 250, 0);
    QTest::newRow("texture dark cell") << QPoint(187, 17) << QColor(0, 170, 0);
    QTest::newRow("inside both clips") << QPoint(40, 100) << QColor(120, 0, 120);
    QTest::newRow("inside first clip only") << QPoint(14, 74) << pageColor;
    QTest::newRow("outside rotated clip corner") << QPoint(57, 83) << pageColor;
    QTest::newRow("clipping switched off") << QPoint(95, 140) << QColor(0, 120, 120);
    QTest::newRow("closed path fill") << QPoint(200, 98) << QColor(255, 200, 200);
    QTest::newRow("closed path join") << QPoint(120, 80) << QColor(0, 0, 0);
    QTest::newRow("focal gradient centre") << QPoint(176, 146) << computed;
    QTest::newRow("focal gradient reflected") << QPoint(222, 130) << computed;
    QTest::newRow("tiled pixmap") << QPoint(45, 165) << QColor(255, 100, 0);
    QTest::newRow("translucent and moved") << QPoint(122, 131) << computed;
    QTest::newRow("translucent edge") << QPoint(138, 140) << computed;
    QTest::newRow("conical gradient left") << QPoint(108, 162) << computed;
    QTest::newRow("conical gradient above") << QPoint(122, 153) << computed;
}

void TestEPSWriter::moreStateRendersLikeQPainter()
{
    if (m_secondRendered.isNull())
        QSKIP("Ghostscript is not installed");
    QFETCH(QPoint, where);
    QFETCH(QColor, expected);
    const QColor reference = m_secondReference.pixelColor(where);
    const QColor rendered = m_secondRendered.pixelColor(where);
    if (expected.isValid())
        QVERIFY2(colorDistance(reference, expected) <= 8, qPrintable(reference.name()));
    // The tolerance is 16 here, against 12 for the first scene.
    QVERIFY2(colorDistance(rendered, reference) <= 16,
             qPrintable(QStringLiteral("%1 rendered, %2 expected").arg(rendered.name(), reference.name())));
}

void TestEPSWriter::wholeDrawingMatches_data()
{
    QTest::addColumn<int>("scene");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
}

// Covers what no sample point looks at, such as the letter in the first scene and the cross
// pattern in the second.
void TestEPSWriter::wholeDrawingMatches()
{
    QFETCH(int, scene);
    const QImage& rendered = scene == 0 ? m_rendered : m_secondRendered;
    const QImage& reference = scene == 0 ? m_reference : m_secondReference;
    if (rendered.isNull())
        QSKIP("Ghostscript is not installed");
    QCOMPARE(rendered.size(), reference.size());
    // Edges may differ by anti-aliasing; anything beyond a thin fringe is a real fault.
    int different = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            if (colorDistance(reference.pixelColor(x, y), rendered.pixelColor(x, y)) > 48)
                ++different;
    // A 240 by 180 page has 43200 pixels, so fewer than 864 of them, 2 percent, may differ by more
    // than 48.
    const int total = reference.width() * reference.height();
    QVERIFY2(different < total / 50, qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(different).arg(total)));
}

void TestEPSWriter::vectorsStayVector()
{
    // Plain shapes and text keep no image in the file.
    const QString path = m_dir.filePath(QStringLiteral("vector.eps"));
    QString error;
    QVERIFY2(ECEPSWriter::write(
                 path, QSizeF(100, 80), Qt::white,
                 [](QPainter* p) {
                     p->setBrush(QColor(10, 120, 200));
                     p->setPen(QPen(Qt::black, 3));
                     p->drawEllipse(QRectF(10, 10, 50, 40));
                     p->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
                     p->drawText(QPointF(10, 70), QStringLiteral("Vector"));
                 },
                 &error),
             qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // PostScript image dictionaries carry an ImageType key, so its absence from the text shows
    // that no shape was turned into pixels.
    QVERIFY(!text.contains("/ImageType"));
    QVERIFY(!text.contains("/FontName")); // text became outlines
    // The same checks do see images where there are some.
    QFile withImage(m_eps);
    // The first scene draws the checker image. Finding the key in its file proves that the search
    // works on this output and that its absence above means something.
    QVERIFY(withImage.open(QIODevice::ReadOnly));
    QVERIFY(withImage.readAll().contains("/ImageType"));
}

void TestEPSWriter::neverTransparent_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("transparent is white") << QColor(Qt::transparent) << QColor(Qt::white);
    QTest::newRow("no colour is white") << QColor() << QColor(Qt::white);
    QTest::newRow("custom colour") << QColor(0, 90, 180) << QColor(0, 90, 180);
    // Black with an alpha of 128 leaves 127 of 255 parts of the white below, hence (127, 127,
    // 127).
    QTest::newRow("half-transparent black on white") << QColor(0, 0, 0, 128) << QColor(127, 127, 127);
}

void TestEPSWriter::neverTransparent()
{
    QFETCH(QColor, background);
    QFETCH(QColor, expected);
    const QString path = m_dir.filePath(QStringLiteral("background.eps"));
    QString error;
    // No paint function is passed, so the page consists of its background alone and must still be
    // a complete file.
    QVERIFY2(ECEPSWriter::write(path, QSizeF(50, 30), background, nullptr, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("%%BoundingBox: 0 0 50 30"));
    // The checks above need no tool, so they have already run when a row is skipped here.
    if (!hasTool(QStringLiteral("gs")))
        QSKIP("Ghostscript is not installed");
    const QImage rendered = renderWithGhostscript(path, m_dir.filePath(QStringLiteral("background.png")));
    QCOMPARE(rendered.size(), QSize(50, 30));
    // The two opposite corner pixels and the middle show that the colour fills the whole page.
    for (const QPoint corner : { QPoint(0, 0), QPoint(49, 29), QPoint(25, 15) })
        QVERIFY2(colorDistance(rendered.pixelColor(corner), expected) <= 2,
                 qPrintable(rendered.pixelColor(corner).name()));
}

void TestEPSWriter::degenerateDrawingKeepsThePage()
{
    // An object squashed to nothing, an empty clip and odd pens must not cost the rest.
    const QString path = m_dir.filePath(QStringLiteral("degenerate.eps"));
    QString error;
    QVERIFY2(ECEPSWriter::write(
                 path, QSizeF(60, 40), Qt::white,
                 [](QPainter* p) {
                     p->save();
                     // A horizontal scale of 0 gives a matrix without an inverse, which a drawing
                     // library such as cairo treats as an error. The state has to be usable again
                     // after the restore.
                     p->scale(0, 1);
                     p->fillRect(QRectF(0, 0, 50, 50), Qt::red);
                     p->drawImage(QRectF(0, 0, 10, 10), QImage(4, 4, QImage::Format_RGB32));
                     p->restore();
                     p->save();
                     // An empty clip must hide everything. If it were taken as no clip, red would
                     // cover the page and the white sample at (10, 20) would fail.
                     p->setClipRect(QRectF(5, 5, 0, 0));
                     p->fillRect(QRectF(0, 0, 60, 40), Qt::red);
                     p->restore();
                     QPen zeroDash(Qt::red, 2, Qt::CustomDashLine);
                     // A pattern whose lengths are all zero never advances along the line, and
                     // cairo rejects it as invalid.
                     zeroDash.setDashPattern({ 0, 0 });
                     p->setPen(zeroDash);
                     p->drawLine(QPointF(0, 39), QPointF(60, 39));
                     // Start and end coincide, so the gradient has no direction. It is painted in
                     // a corner away from the sampled points.
                     QLinearGradient flat(QPointF(5, 5), QPointF(5, 5));
                     flat.setColorAt(0, Qt::green);
                     flat.setColorAt(1, Qt::green);
                     p->setPen(Qt::NoPen);
                     p->setBrush(flat);
                     p->drawRect(QRectF(0, 0, 1, 1));
                     // Drawn last on purpose: the blue sample at (30, 20) appears only if none of
                     // the steps above stopped the output.
                     p->fillRect(QRectF(20, 10, 20, 20), QColor(0, 0, 200));
                 },
                 &error),
             qPrintable(error));
    if (!hasTool(QStringLiteral("gs")))
        QSKIP("Ghostscript is not installed");
    const QImage rendered = renderWithGhostscript(path, m_dir.filePath(QStringLiteral("degenerate.png")));
    QCOMPARE(rendered.size(), QSize(60, 40));
    QVERIFY(colorDistance(rendered.pixelColor(30, 20), QColor(0, 0, 200)) <= 2);
    QVERIFY(colorDistance(rendered.pixelColor(10, 20), Qt::white) <= 2);
}

// One row has a folder that does not exist, the others sizes no page can have. NaN needs its own
// row because it compares false with every number, so a plain test for zero or less lets it
// through.
void TestEPSWriter::failuresAreReported_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("missing folder") << QStringLiteral("missing/page.eps") << QSizeF(100, 100);
    QTest::newRow("empty size") << QStringLiteral("empty.eps") << QSizeF(0, 100);
    QTest::newRow("negative size") << QStringLiteral("negative.eps") << QSizeF(-5, 100);
    QTest::newRow("absurd size") << QStringLiteral("absurd.eps") << QSizeF(1e9, 1e9);
    QTest::newRow("not a number") << QStringLiteral("nan.eps") << QSizeF(qQNaN(), 10);
}

void TestEPSWriter::failuresAreReported()
{
    QFETCH(QString, where);
    QFETCH(QSizeF, size);
    const QString path = m_dir.filePath(where);
    QString error;
    // Each row needs all three signs of a clean refusal: a false result, a message, and no file
    // left at the path, not even a partial one.
    QVERIFY(!ECEPSWriter::write(path, size, Qt::white, drawScene, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// Supplies the application object that fonts and pixmaps need before any scene can be drawn.
QTEST_MAIN(TestEPSWriter)
#include "tst_epswriter.moc"
