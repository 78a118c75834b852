// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithFreeformGradientFilter.h"
#include "core/filters/ECFillWithGeneratedPatternFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"
#include "render/helper_ReferenceImages.h"

#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Lets a unique_ptr end a document in the needed order, teardown before deletion, also when a
// failing check leaves a test early.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// A 100 × 100 rectangle whose frame spans (50,50)–(150,150).
std::unique_ptr<ECRectObject> makeRect()
{
    // The scale is the size and the position is the centre: 100 ± 50 gives the frame from 50 to
    // 150. The tests below take their probe pixels from this.
    auto rect = std::make_unique<ECRectObject>();
    rect->setScale(QSizeF(100, 100));
    rect->setPosition(QPointF(100, 100));
    return rect;
}

// Draws the object without a document or compositor, one unit per pixel. The image starts
// transparent, so a pixel with alpha 0 is one the object did not touch.
QImage render(const ECBaseObject* object, const QSize& size = QSize(200, 200))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ECObjectRenderer::drawObject(&painter, object, ECObjectRenderer::Options());
    return image;
}

// Compares the four channels separately, alpha included, and a difference equal to the tolerance
// still passes. QImage::pixel() returns straight alpha, which is what QColor holds too.
bool near(QRgb pixel, const QColor& expected, int tolerance = 2)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
        && std::abs(qGreen(pixel) - expected.green()) <= tolerance
        && std::abs(qBlue(pixel) - expected.blue()) <= tolerance
        && std::abs(qAlpha(pixel) - expected.alpha()) <= tolerance;
}

QString describe(QRgb p)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)).arg(qAlpha(p));
}

// Lengths of the runs of dark pixels and of the gaps along row y between x0 and x1.
QList<int> runs(const QImage& image, int y, int x0, int x1, bool dark)
{
    // A run is added when a pixel of the other kind follows it. The first run may be cut short by
    // x0, and one still open at x1 is not added, so the caller leaves the outer entries out of its
    // length checks.
    QList<int> result;
    int run = 0;
    for (int x = x0; x < x1; ++x) {
        const QRgb p = image.pixel(x, y);
        // The alpha test is needed because a transparent pixel has red 0 and would otherwise count
        // as dark.
        const bool isDark = qAlpha(p) > 128 && qRed(p) < 100;
        if (isDark == dark) {
            ++run;
        } else if (run > 0) {
            result.append(run);
            run = 0;
        }
    }
    return result;
}

// Documents of the reference pictures in fixtures/render: one kind of filter per picture,
// several settings side by side on 80 × 80 squares.
ECDocument* squaresDocument(int count, const std::function<void(ECBaseObject*, int)>& decorate)
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    // Four squares give a width of 420: the last one spans 320 to 400, which leaves the same
    // margin of 20 as on the left.
    container->setSize(QSizeF(20 + count * 100, 120));
    container->setBackgroundColor(Qt::white);
    for (int i = 0; i < count; ++i) {
        auto* square = new ECRectObject();
        square->setFrame(QRectF(20 + i * 100, 20, 80, 80));
        // The square gets its filters before it joins the container. The index lets one function
        // give each square its own settings.
        decorate(square, i);
        container->addObject(square);
    }
    return document;
}

// Builds the document that belongs to a picture name. A name matched by none of the comparisons
// gets the freeform document, so a new picture needs its branch before the last return.
ECDocument* referenceDocument(const QString& name)
{
    if (name == QLatin1String("filter-gradients")) {
        // Linear, radial reflected, angular and a repeated linear with a focal point.
        return squaresDocument(4, [](ECBaseObject* square, int i) {
            auto* fill = new ECFillWithGradientFilter();
            ECGradient* gradient = fill->gradient();
            // A new gradient brings steps of its own, which would mix with the three added here.
            gradient->removeAllGradientSteps();
            gradient->addGradientStep(0.0, QColor(230, 40, 40));
            gradient->addGradientStep(0.5, QColor(250, 220, 40));
            gradient->addGradientStep(1.0, QColor(40, 60, 220));
            // For the first three squares the index itself is the gradient type; the fourth is
            // radial.
            gradient->setGradientType(i == 3 ? ECGradient::Radial : i);
            gradient->setStartPoint(i == 0 ? QPointF(0, 0) : QPointF(0.5, 0.5));
            // The radius is the distance from start to end. In the fourth square it is a quarter
            // of the side, 20 of 80 units, so the repeated rings lie well inside the square.
            gradient->setEndPoint(i == 0 ? QPointF(1, 1) : i == 3 ? QPointF(0.75, 0.5) : QPointF(1, 0.5));
            if (i == 1)
                gradient->setSpreadMethod(ECGradient::SpreadReflect);
            if (i == 3) {
                gradient->setSpreadMethod(ECGradient::SpreadRepeat);
                // The focal point is about 0.18 from the centre and so stays within the radius of
                // 0.25.
                gradient->setFocalPoint(QPointF(0.35, 0.4));
            }
            square->addFilter(fill);
        });
    }
    if (name == QLatin1String("filter-strokes")) {
        // Widths, joins, caps and a dash over a fill.
        return squaresDocument(4, [](ECBaseObject* square, int i) {
            // The fill is added first, so the stroke is drawn over it.
            auto* fill = new ECFillWithColorFilter();
            fill->setColor(QColor(180, 220, 240));
            square->addFilter(fill);
            auto* stroke = new ECStrokeFilter();
            stroke->setColor(QColor(20, 30, 60));
            stroke->setWidth(QList<double> { 1, 6, 12, 4 }.at(i));
            // The remainder gives 0, 1, 2, 0: the fourth square has the join and cap of the first,
            // but is the one with a dash.
            stroke->setLineJoin(i % 3);
            stroke->setLineCap(i % 3);
            if (i == 3) {
                ECLineDashDescriptor dash;
                dash.setDashLengths({ 12, 6 });
                stroke->setLineDashDescriptor(dash);
            }
            square->addFilter(stroke);
        });
    }
    if (name == QLatin1String("filter-patterns")) {
        // Each generated pattern but the motif, turned.
        return squaresDocument(4, [](ECBaseObject* square, int i) {
            auto* pattern = new ECFillWithGeneratedPatternFilter();
            // The index chooses the kind of pattern, and the angles are 0, 15, 30 and 45, so the
            // first square shows its kind unturned.
            pattern->setGeneratedPattern(i);
            pattern->setSpacing(12);
            pattern->setAngle(i * 15);
            pattern->setForegroundColor(QColor(30, 100, 60));
            pattern->setBackgroundColor(QColor(240, 235, 210));
            square->addFilter(pattern);
        });
    }
    // Freeform: two points and a line of two colours.
    return squaresDocument(1, [](ECBaseObject* square, int) {
        // The same geometries as in freeformGradientProbes(), which checks single pixels where
        // this document is compared as a whole picture.
        auto* fill = new ECFillWithFreeformGradientFilter();
        ECFreeformGradient* gradient = fill->gradient();
        gradient->removeAllGeometries();
        gradient->addPointGeometry({ 0.1, 0.1 }, QColor(250, 0, 0));
        gradient->addPointGeometry({ 0.9, 0.1 }, QColor(0, 0, 250));
        gradient->addLineGeometry({ { 0.1, 0.9 }, { 0.9, 0.9 } }, { QColor(0, 250, 0), QColor(250, 250, 0) });
        square->addFilter(fill);
    });
}

} // namespace

// The slots run in the order of declaration. Most build their own rectangle or document, so an
// edit in one test does not reach another.
class TestFilters : public QObject {
    Q_OBJECT
private slots:
    // Each stored document composites to its stored picture.
    void rendersLikeItsReference_data()
    {
        // The names choose the stored picture and also the branch in referenceDocument(), so the
        // two must agree.
        QTest::addColumn<QString>("name");
        QTest::newRow("gradients") << QStringLiteral("filter-gradients");
        QTest::newRow("strokes") << QStringLiteral("filter-strokes");
        QTest::newRow("patterns") << QStringLiteral("filter-patterns");
        QTest::newRow("freeform gradient") << QStringLiteral("filter-freeform");
    }
    void rendersLikeItsReference()
    {
        QFETCH(QString, name);
        // The helper receives a function that builds the document, and an empty answer means that
        // the picture matches. Any other text describes the mismatch and becomes the failure
        // message.
        const QString mismatch = ReferenceImages::mismatch(name, [&] { return referenceDocument(name); });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void classAnswers()
    {
        const QStringList all = ECBaseFilter::allFilterClasses();
        for (const char* name : { "ECFillWithColorFilter", "ECFillWithGradientFilter", "ECStrokeFilter" }) {
            const QString className = QString::fromLatin1(name);
            QVERIFY2(all.contains(className), name);
            QVERIFY(ECValueObjectRegistry::instance().contains(className));
            const QString display = ECBaseFilter::displayNameForFilterClass(className);
            // A name that begins with an underscore is refused just like an empty one.
            QVERIFY2(!display.isEmpty() && !display.startsWith(QLatin1Char('_')), qPrintable(display));
        }
        QCOMPARE(ECBaseFilter::filterTypeForFilterClass(QStringLiteral("ECFillWithColorFilter")), 2);
        QCOMPARE(ECBaseFilter::filterTypeForFilterClass(QStringLiteral("ECFillWithGradientFilter")), 2);
        QVERIFY(ECBaseFilter::filterTypeForFilterClass(QStringLiteral("ECStrokeFilter")) != 2);

        auto rect = makeRect();
        const QStringList valid = ECBaseFilter::filterClassesForObjects({ rect.get() });
        QVERIFY(valid.contains(QStringLiteral("ECStrokeFilter")));
        // With no objects there is nothing to filter, so the list is empty and does not fall back
        // to the full set of classes.
        QVERIFY(ECBaseFilter::filterClassesForObjects({}).isEmpty());

        // The stroke is named first on purpose: QMap sorts its keys, so the categories come back
        // as fill, then stroke, whatever the order of the input.
        const QStringList three { QStringLiteral("ECStrokeFilter"), QStringLiteral("ECFillWithColorFilter"),
                                  QStringLiteral("ECFillWithGradientFilter") };
        const QMap<int, QStringList> byCategory = ECBaseFilter::groupedFilterClassesByPrincipalCategory(three);
        QCOMPARE(byCategory.keys(), (QList<int> { ECBaseFilter::CategoryFill, ECBaseFilter::CategoryStroke }));
        QCOMPARE(byCategory.value(ECBaseFilter::CategoryFill),
                 (QStringList { QStringLiteral("ECFillWithColorFilter"), QStringLiteral("ECFillWithGradientFilter") }));

        const QVariantList groups = ECBaseFilter::groupedFilterClassDictionariesWithCategoryNamesAndOrder(
            byCategory.value(ECBaseFilter::CategoryFill));
        // Although both classes belong to the fill category, each forms a group of its own with
        // one class in it.
        QCOMPARE(groups.size(), 2); // colours, gradients
        for (const QVariant& g : groups) {
            QVERIFY(!g.toMap().value(QStringLiteral("nameKey")).toString().isEmpty());
            QCOMPARE(g.toMap().value(QStringLiteral("classes")).toStringList().size(), 1);
        }
        QVERIFY(ECBaseFilter::areAllFilterClassesOfSameCategory({ QStringLiteral("ECStrokeFilter") }));
        QVERIFY(!ECBaseFilter::areAllFilterClassesOfSameCategory(three));

        for (int category : { 1, 2, 3, 4, 5 }) {
            QVERIFY(!ECBaseFilter::principalCategoryNameForPrincipalCategory(category).isEmpty());
            const QImage icon = ECBaseFilter::principalCategoryIconForPrincipalCategory(category, false);
            QVERIFY(!icon.isNull());
            // An empty image of the same size and format: an icon equal to it would have been
            // created without anything being drawn.
            QImage blank(icon.size(), icon.format());
            blank.fill(Qt::transparent);
            QVERIFY(icon != blank);
        }
        // An unknown category gives a null image and an empty name.
        QVERIFY(ECBaseFilter::principalCategoryIconForPrincipalCategory(999, true).isNull());
        QVERIFY(ECBaseFilter::principalCategoryNameForPrincipalCategory(999).isEmpty());

        QString reason;
        // An unknown class must be refused with a reason, since the caller may want to show why a
        // filter is not offered.
        QVERIFY(!ECBaseFilter::isValidForObject(QStringLiteral("NoSuchFilter"), rect.get(), &reason));
        QVERIFY(!reason.isEmpty());
    }

    void suggestionsComeFromTheArtboardsColours()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const QList<QColor> colours { QColor(200, 30, 40), QColor(20, 160, 60), QColor(30, 40, 210) };
        for (const QColor& c : colours) {
            // release() gives up the unique_ptr's claim, because the rectangle goes to the
            // container. The rectangles may lie on top of each other, as only their colours matter
            // here.
            auto* rect = makeRect().release();
            auto* fill = new ECFillWithColorFilter();
            fill->setColor(c);
            rect->addFilter(fill);
            container->addObject(rect);
        }
        // The limit of 15 leaves room for the three colours of the artboard, so each of them has
        // to be among the suggestions.
        const QList<ECBaseFilter*> fills = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
            QStringLiteral("ECFillWithColorFilter"), container, 15);
        QList<QColor> suggested;
        for (ECBaseFilter* f : fills)
            suggested.append(static_cast<ECFillWithColorFilter*>(f)->color());
        for (const QColor& c : colours)
            QVERIFY2(suggested.contains(c), qPrintable(c.name()));
        // The suggestions belong to the caller, who deletes them.
        qDeleteAll(fills);

        // A limit below what could be offered must be kept exactly, and each suggested gradient
        // has a step at either end.
        const QList<ECBaseFilter*> two = ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(
            QStringLiteral("ECFillWithGradientFilter"), container, 2);
        QCOMPARE(two.size(), 2);
        for (ECBaseFilter* f : two)
            QCOMPARE(static_cast<ECFillWithGradientFilter*>(f)->gradient()->gradientSteps().size(), 2);
        qDeleteAll(two);
        QVERIFY(
            ECBaseFilter::configuredFilterSuggestionsForObjectsContainer(QStringLiteral("ECStrokeFilter"), nullptr, 15)
                .isEmpty());
    }

    void fillProbes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QPoint>("startProbe");
        QTest::addColumn<QPoint>("endProbe");
        // In the linear rows half a pixel of a 100-pixel run is 0.5 % of the way, about 1.3 of 255
        // levels, which the tolerance of 2 covers.
        QTest::addColumn<int>("tolerance");
        // Probes sit half a pixel inside the ends (pixel centres), so 2/255 is the bound.
        QTest::newRow("linear left to right")
            << 0 << QPointF(0, 0.5) << QPointF(1, 0.5) << QPoint(50, 100) << QPoint(149, 100) << 2;
        QTest::newRow("linear top to bottom")
            << 0 << QPointF(0.5, 0) << QPointF(0.5, 1) << QPoint(100, 50) << QPoint(100, 149) << 2;
        // The nearest pixel centre is 0.7 px from the centre of a 50 px radius: 4/255.
        QTest::newRow("radial from the centre")
            << 1 << QPointF(0.5, 0.5) << QPointF(1, 0.5) << QPoint(100, 100) << QPoint(148, 148) << 4;
        // The gradient runs from x 70 to x 130. The probes at 55 and 145 lie outside it, where the
        // end colours continue unchanged, so no tolerance is needed.
        QTest::newRow("linear beyond the ends pads")
            << 0 << QPointF(0.2, 0.5) << QPointF(0.8, 0.5) << QPoint(55, 100) << QPoint(145, 100) << 0;
    }
    void fillProbes()
    {
        QFETCH(int, kind);
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QPoint, startProbe);
        QFETCH(QPoint, endProbe);
        QFETCH(int, tolerance);
        auto rect = makeRect();
        auto* fill = new ECFillWithGradientFilter();
        ECGradient* gradient = fill->gradient();
        // The default steps go first, so that red and blue are the only colours and the probes can
        // be read as positions along the gradient.
        gradient->removeAllGradientSteps();
        gradient->addGradientStep(0.0, QColor(255, 0, 0));
        gradient->addGradientStep(1.0, QColor(0, 0, 255));
        gradient->setGradientType(kind);
        gradient->setStartPoint(start);
        gradient->setEndPoint(end);
        rect->addFilter(fill);
        const QImage image = render(rect.get());
        // The radial row's end probe at (148, 148) is about 68 pixels from the centre, beyond the
        // radius of 50, so it shows the last colour.
        QVERIFY2(near(image.pixel(startProbe), QColor(255, 0, 0), tolerance),
                 qPrintable(describe(image.pixel(startProbe))));
        QVERIFY2(near(image.pixel(endProbe), QColor(0, 0, 255), tolerance),
                 qPrintable(describe(image.pixel(endProbe))));
        // A point outside the frame stays transparent, so the gradient is clipped to the rectangle
        // even where its colours would go on.
        QCOMPARE(qAlpha(image.pixel(20, 20)), 0);
    }

    void colourFillAndAngularGradient()
    {
        auto rect = makeRect();
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(QColor(10, 200, 30));
        rect->addFilter(fill);
        QImage image = render(rect.get());
        QVERIFY(near(image.pixel(100, 100), QColor(10, 200, 30), 0));
        // One pixel inside the corner has the full colour, while x 48 below is just outside the
        // frame. Together they fix the edge at 50.
        QVERIFY(near(image.pixel(51, 51), QColor(10, 200, 30), 0));
        QCOMPARE(qAlpha(image.pixel(48, 100)), 0);

        // Angular: the first step looks towards the end point, the colours run round.
        auto angular = makeRect();
        auto* gradientFill = new ECFillWithGradientFilter();
        ECGradient* gradient = gradientFill->gradient();
        gradient->removeAllGradientSteps();
        gradient->addGradientStep(0.0, QColor(255, 0, 0));
        gradient->addGradientStep(1.0, QColor(0, 0, 255));
        gradient->setGradientType(ECGradient::Angular);
        gradient->setStartPoint({ 0.5, 0.5 });
        gradient->setEndPoint({ 1.0, 0.5 });
        angular->addFilter(gradientFill);
        image = render(angular.get());
        // The probes lie about 40 pixels right of the centre and 3 above or below the start ray,
        // only a few degrees from it. One is close to the first step and the other close to the
        // last.
        const QRgb justAbove = image.pixel(140, 97); // a little anticlockwise of the start ray
        const QRgb justBelow = image.pixel(140, 103); // just before coming round again
        QVERIFY2(qRed(justAbove) > 200 && qBlue(justAbove) < 60, qPrintable(describe(justAbove)));
        QVERIFY2(qBlue(justBelow) > 200 && qRed(justBelow) < 60, qPrintable(describe(justBelow)));
        const QRgb opposite = image.pixel(60, 100); // half way round
        // Half way round the colours are mixed equally, so red and blue should be nearly the same,
        // whatever the direction of travel.
        QVERIFY2(std::abs(qRed(opposite) - qBlue(opposite)) < 30, qPrintable(describe(opposite)));
    }

    void strokeWidthAcrossAnEdge_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("2") << 2.0;
        QTest::newRow("10") << 10.0;
        QTest::newRow("21") << 21.0;
    }
    void strokeWidthAcrossAnEdge()
    {
        QFETCH(double, width);
        auto rect = makeRect();
        auto* fill = new ECFillWithColorFilter();
        // The white fill makes the inner side count as 0. Without paint there, the inner side
        // would be transparent and count 0 as well, but the stroke would not be tested against a
        // fill.
        fill->setColor(Qt::white);
        rect->addFilter(fill);
        auto* stroke = new ECStrokeFilter();
        stroke->setColor(Qt::black);
        stroke->setWidth(width);
        rect->addFilter(stroke);
        const QImage image = render(rect.get());
        // Darkness summed across the left edge (at y = 100) gives the width in pixels:
        // black counts 1, white inside and transparent outside count 0.
        double coverage = 0;
        // The stroke is centred on the edge at x 50, so the widest one, 21, reaches from 39.5 to
        // 60.5. The range holds all of it and stays clear of the right edge at 150.
        for (int x = 20; x < 100; ++x) {
            const QRgb p = image.pixel(x, 100);
            // A pixel half covered outside the edge has alpha 128 and red 0 and counts about 0.5;
            // one half covered inside is opaque grey and counts about 0.5 too. Antialiased edges
            // thus add their true share.
            coverage += (qAlpha(p) - qRed(p)) / 255.0;
        }
        QVERIFY2(std::abs(coverage - width) <= 1.0, qPrintable(QStringLiteral("measured %1").arg(coverage)));
    }

    void dashedStrokeShowsGapsOfTheAskedLength()
    {
        auto rect = makeRect();
        auto* fill = new ECFillWithColorFilter();
        // The fill has alpha 0, so nothing shows through the gaps and runs() can tell them from
        // the black dashes.
        fill->setColor(QColor(255, 255, 255, 0));
        rect->addFilter(fill);
        auto* stroke = new ECStrokeFilter();
        stroke->setColor(Qt::black);
        stroke->setWidth(4);
        ECLineDashDescriptor dash;
        // Lengths are given in drawing units, not in pen widths: at width 4 the pen receives 3 and
        // 1.5.
        dash.setDashLengths({ 12, 6 });
        stroke->setLineDashDescriptor(dash);
        rect->addFilter(stroke);
        const QImage image = render(rect.get());
        // Along the top edge (y = 50), away from the corners.
        const QList<int> dashes = runs(image, 50, 60, 140, true);
        const QList<int> gaps = runs(image, 50, 60, 140, false);
        // Dash and gap together take 18 pixels, so a little over four periods fit into the 80
        // pixels examined.
        QVERIFY(dashes.size() >= 3);
        // The first and last entries are left out, since the ends of the examined range may cut
        // through a dash.
        for (int i = 1; i + 1 < dashes.size(); ++i)
            QVERIFY2(std::abs(dashes.at(i) - 12) <= 1, qPrintable(QStringLiteral("dash %1").arg(dashes.at(i))));
        for (int i = 1; i + 1 < gaps.size(); ++i)
            QVERIFY2(std::abs(gaps.at(i) - 6) <= 1, qPrintable(QStringLiteral("gap %1").arg(gaps.at(i))));
    }

    // Qt measures dash patterns in pen widths and wants an even number of entries, while the
    // descriptor holds drawing units and any count. The rows give both forms side by side.
    void dashConversionToPenUnits_data()
    {
        QTest::addColumn<QList<double>>("lengths");
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<qreal>>("pattern");
        QTest::addColumn<double>("offset");
        QTest::newRow("pair in widths") << QList<double> { 4, 2 } << 0.0 << 2.0 << QList<qreal> { 2, 1 } << 0.0;
        // A list of odd length is doubled so that dashes and gaps alternate: 3 at width 2 becomes
        // 1.5 and 1.5.
        QTest::newRow("odd count repeats") << QList<double> { 3 } << 0.0 << 2.0 << QList<qreal> { 1.5, 1.5 } << 0.0;
        QTest::newRow("three lengths") << QList<double> { 1, 2, 3 } << 0.0 << 1.0 << QList<qreal> { 1, 2, 3, 1, 2, 3 }
                                       << 0.0;
        // The lengths add up to 6, so a phase of 7 is the same as 1, which is 0.5 at width 2.
        QTest::newRow("phase wraps") << QList<double> { 4, 2 } << 7.0 << 2.0 << QList<qreal> { 2, 1 } << 0.5;
        // A negative phase is brought into the period from below: -1 + 6 = 5. A plain remainder
        // would stay negative.
        QTest::newRow("negative phase") << QList<double> { 4, 2 } << -1.0 << 1.0 << QList<qreal> { 4, 2 } << 5.0;
        // Dividing by a width of zero is not possible, so the pattern is empty, which means a
        // solid line.
        QTest::newRow("zero width draws solid") << QList<double> { 4, 2 } << 0.0 << 0.0 << QList<qreal> {} << 0.0;
        // Zero and negative lengths are raised until the pen receives entries of 1.
        QTest::newRow("tiny lengths raised") << QList<double> { 0, -3 } << 0.0 << 0.1 << QList<qreal> { 1, 1 } << 0.0;
    }
    void dashConversionToPenUnits()
    {
        QFETCH(QList<double>, lengths);
        QFETCH(double, phase);
        QFETCH(double, width);
        QFETCH(QList<qreal>, pattern);
        QFETCH(double, offset);
        ECLineDashDescriptor dash;
        dash.setDashLengths(lengths);
        dash.setPhase(phase);
        const QList<qreal> got = dash.qtDashPatternForPenWidth(width);
        // The sizes are compared first, because the loop uses one index for both lists.
        QCOMPARE(got.size(), pattern.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY(qFuzzyCompare(got.at(i), pattern.at(i)));
        // An absolute difference is used here because qFuzzyCompare() is not meant for values of
        // zero, and several expected offsets are zero.
        QVERIFY(std::abs(dash.qtDashOffsetForPenWidth(width) - offset) < 1e-9);

        ECLineDashDescriptor resized;
        resized.setDashLengthsCount(5);
        QCOMPARE(resized.dashLengthsCount(), 5);
        // Entries added by growing the list are 1.0, and a count of 0 is raised to 1, so a
        // descriptor keeps at least one length.
        QCOMPARE(resized.dashLengths().last(), 1.0);
        resized.setDashLengthsCount(0);
        QCOMPARE(resized.dashLengthsCount(), 1);
    }

    // Walks the list of classes itself, so a newly listed filter is tested without an edit here.
    // Its defaults must already change the picture, and disabling it must give back exactly the
    // unfiltered one.
    void everyFilterChangesTheRendering()
    {
        auto plain = makeRect();
        const QImage unfiltered = render(plain.get());
        for (const QString& className : ECBaseFilter::allFilterClasses()) {
            auto rect = makeRect();
            ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className);
            QVERIFY(filter);
            rect->addFilter(filter);
            QVERIFY2(render(rect.get()) != unfiltered, qPrintable(className));
            // A disabled filter draws nothing.
            filter->setEnabled(false);
            QVERIFY2(render(rect.get()) == unfiltered, qPrintable(className));
        }
    }

    // The scale column serves two settings: the scale of an image pattern and the spacing of a
    // generated one. The period is the shift after which the picture repeats.
    void patternsRepeatAtTheirPeriod_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPoint>("period");
        // Checkerboard tiles are 32 px square.
        QTest::newRow("image pattern") << QStringLiteral("ECFillWithPatternFilter") << 1.0 << QPoint(32, 32);
        // Half the scale halves the period of 32 pixels to 16.
        QTest::newRow("image pattern scaled") << QStringLiteral("ECFillWithPatternFilter") << 0.5 << QPoint(16, 16);
        QTest::newRow("generated stripes")
            << QStringLiteral("ECFillWithGeneratedPatternFilter") << 10.0 << QPoint(0, 10);
        QTest::newRow("generated checks")
            << QStringLiteral("ECFillWithGeneratedPatternFilter") << 8.0 << QPoint(16, 16);
    }
    void patternsRepeatAtTheirPeriod()
    {
        QFETCH(QString, className);
        QFETCH(double, scale);
        QFETCH(QPoint, period);
        auto rect = makeRect();
        ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className);
        // The type of the created filter decides which settings apply, so both families share one
        // test body.
        if (auto* pattern = qobject_cast<ECFillWithPatternFilter*>(filter)) {
            pattern->setPatternIdentifier(QStringLiteral("checkerboard"));
            pattern->setPatternScale(scale);
        } else if (auto* generated = qobject_cast<ECFillWithGeneratedPatternFilter*>(filter)) {
            // Stripes at angle 0 lie across the picture and repeat only downwards, so a period of
            // 0 in x marks the stripes row. For the checks, two squares of 8 make up the period of
            // 16.
            generated->setGeneratedPattern(period.x() == 0 ? ECFillWithGeneratedPatternFilter::Stripes
                                                           : ECFillWithGeneratedPatternFilter::Checks);
            generated->setAngle(0);
            generated->setSpacing(scale);
            generated->setForegroundColor(Qt::black);
            generated->setBackgroundColor(Qt::white);
        }
        rect->addFilter(filter);
        const QImage image = render(rect.get());
        int compared = 0, changes = 0;
        // The probes start 6 pixels inside the frame, and the shifted pixel stays below 145, so
        // the antialiased border takes no part. A step of 3 samples different places in the
        // pattern.
        for (int y = 56; y + period.y() < 145; y += 3) {
            for (int x = 56; x + period.x() < 145; x += 3) {
                QCOMPARE(image.pixel(x, y), image.pixel(x + period.x(), y + period.y()));
                // A diagonal neighbour is used so that stripes lying across the picture count as
                // changes too. A flat fill would pass the comparison of periods but give no
                // changes.
                changes += image.pixel(x, y) != image.pixel(x + 1, y + 1) ? 1 : 0;
                ++compared;
            }
        }
        // Guards against a loop that hardly runs: with a period of 32 there are 19 × 19 = 361
        // comparisons.
        QVERIFY(compared > 100);
        QVERIFY(changes > 0); // not a flat fill
    }

    // A path that is no regular file gives no pattern, and nothing waits on it.
    void importedPatternsComeFromRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("device") << "device";
        QTest::newRow("folder") << "folder";
    }
    void importedPatternsComeFromRegularFilesOnly()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // The path ends in .png for each kind, so the name gives no hint that this is not a
        // regular file.
        const QString path = dir.filePath(QStringLiteral("tile.png"));
        // Opening a pipe for reading waits until something opens it for writing, which nothing
        // does here. The device is reached through a link and never ends, so reading it to the end
        // would not return.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QVERIFY(QDir().mkpath(path));
        QVERIFY(!ECPattern::patternWithImageURL(QUrl::fromLocalFile(path)));
    }

    void importedPatterns()
    {
        QTemporaryDir dir;
        // The suffix promises a PNG but the contents do not, so the contents have to be examined.
        const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        // Closing the file writes out the buffered text before it is read through its path.
        file.close();
        QVERIFY(!ECPattern::patternWithImageURL(QUrl::fromLocalFile(garbage)));
        QVERIFY(!ECPattern::patternWithImageURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png")))));
        // Only local files are taken; an address on the network gives no pattern.
        QVERIFY(!ECPattern::patternWithImageURL(QUrl(QStringLiteral("https://example.invalid/p.png"))));

        QImage tile(10, 10, QImage::Format_ARGB32);
        tile.fill(QColor(0, 200, 100));
        const QString good = dir.filePath(QStringLiteral("tile.png"));
        QVERIFY(tile.save(good));
        const auto pattern = ECPattern::patternWithImageURL(QUrl::fromLocalFile(good));
        QVERIFY(pattern);
        QVERIFY(!pattern->isPreset());
        // The thumbnail has a fixed size and does not follow the 10 × 10 pixels of the tile.
        QCOMPARE(pattern->thumbnail().size(), QSize(64, 64));
        QVERIFY(ECPattern::allPatternPresets().size() >= 3);

        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = makeRect().release();
        document->primaryObjectsContainer()->addObject(rect);
        auto* fill = new ECFillWithPatternFilter();
        fill->setCurrentPattern(pattern);
        rect->addFilter(fill);
        const QImage before = render(rect);
        // Saved and read back in memory, so the second document shares no objects with the first.
        // The imported tile has to travel through the archive for the pictures to match.
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
        QVERIFY(loaded);
        // value(0) gives a null pointer for an empty list, so a lost object is reported by the
        // check and does not crash the test.
        ECBaseObject* object = loaded->primaryObjectsContainer()->objects().value(0);
        QVERIFY(object);
        QCOMPARE(render(object), before);
    }

    void addingOneFilterToSeveralObjectsCopiesIt()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* a = makeRect().release();
        auto* b = makeRect().release();
        container->addObject(a);
        container->addObject(b);
        auto* stroke = new ECStrokeFilter();
        a->addFilter(stroke);
        // The stroke already belongs to the first object, so the second one takes a copy, and the
        // original stays where it is.
        b->addFilter(stroke);
        QCOMPARE(a->filters(), QList<ECBaseFilter*> { stroke });
        QCOMPARE(b->filters().size(), 1);
        auto* copy = qobject_cast<ECStrokeFilter*>(b->filters().first());
        QVERIFY(copy && copy != stroke);
        QCOMPARE(stroke->object(), a);
        QCOMPARE(copy->object(), b);
        // Changing the copy must leave the original at its default width of 2, which proves that
        // the two share no state.
        copy->setWidth(30);
        QCOMPARE(stroke->width(), 2.0);
        // The copy's colour is an artboard colour like the original's.
        QCOMPARE(copy->colorHandle()->colorsContainer(), container->colorsContainer());
    }

    void filterEditsRecordUndoAndDirtyTheObject()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* rect = makeRect().release();
        container->addObject(rect);
        auto* fill = new ECFillWithGradientFilter();
        rect->addFilter(fill);
        // Edits gather in an implicit undo group until it is closed. Closing it after the setup
        // and after each edit makes each edit a separate undo step.
        ECUndo::closeImplicitGroup(document->undoManager());

        // The number itself has no meaning here; it only has to change when the content does, also
        // for an edit made on a filter and not on the object.
        const quint64 before = rect->contentIsDirtyMagicNumber();
        fill->setGradientType(ECGradient::Radial);
        QVERIFY(rect->contentIsDirtyMagicNumber() != before);
        ECUndo::closeImplicitGroup(document->undoManager());
        // Without arguments the new step goes into the widest gap. The default steps leave one gap
        // from 0 to 1, so it lands at 0.5.
        ECGradientStep* added = fill->gradient()->addGradientStep();
        QCOMPARE(fill->gradient()->gradientSteps().size(), 3);
        QCOMPARE(added->position(), 0.5); // the middle of the widest gap
        ECUndo::closeImplicitGroup(document->undoManager());
        added->setPosition(0.25);
        ECUndo::closeImplicitGroup(document->undoManager());

        // Undo runs backwards through the three edits: first the moved position, then the added
        // step, then the gradient type. The step is not read after its removal.
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(added->position(), 0.5);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(fill->gradient()->gradientSteps().size(), 2);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(fill->gradientType(), int(ECGradient::Linear));
        QVERIFY(ECUndo::redo(document->undoManager()));
        QCOMPARE(fill->gradientType(), int(ECGradient::Radial));

        auto* stroke = new ECStrokeFilter();
        rect->addFilter(stroke);
        ECUndo::closeImplicitGroup(document->undoManager());
        // Adding the stroke was closed as a group of its own, so the undo below brings back only
        // the enabled state and leaves the stroke on the object.
        stroke->setEnabled(false);
        ECUndo::closeImplicitGroup(document->undoManager());
        QVERIFY(ECUndo::undo(document->undoManager()));
        QVERIFY(stroke->enabled());
    }

    void copiesAreDeep()
    {
        auto* fill = new ECFillWithGradientFilter();
        fill->gradient()->addGradientStep(0.3, QColor(0, 255, 0));
        fill->gradient()->setGradientType(ECGradient::Angular);
        std::unique_ptr<ECFillWithGradientFilter> copy(qobject_cast<ECFillWithGradientFilter*>(fill->copy()));
        QVERIFY(copy);
        QCOMPARE(copy->gradient()->stops(), fill->gradient()->stops());
        QCOMPARE(copy->gradientType(), int(ECGradient::Angular));
        // Comparing equal stops would not reveal shared steps. Changing a step of the copy does,
        // because the original's stops must then differ from the copy's.
        copy->gradient()->gradientSteps().first()->setColor(QColor(1, 2, 3));
        QVERIFY(copy->gradient()->stops() != fill->gradient()->stops());
        // This filter was never given to an object, so the test deletes it itself.
        delete fill;

        auto* stroke = new ECStrokeFilter();
        stroke->setColor(QColor(9, 8, 7));
        stroke->setWidth(7);
        stroke->setLineDash({ 1.0, 5.0, 3.0 });
        std::unique_ptr<ECBaseFilter> strokeCopy(stroke->copy());
        auto* s = qobject_cast<ECStrokeFilter*>(strokeCopy.get());
        QCOMPARE(s->color(), QColor(9, 8, 7));
        QCOMPARE(s->width(), 7.0);
        QCOMPARE(s->lineDash(), stroke->lineDash());
        // The colours are equal but the handles must be separate objects, or recolouring the copy
        // would recolour the original.
        QVERIFY(s->colorHandle() != stroke->colorHandle());
        delete stroke;
    }

    // Sets many properties to values other than the defaults, so one that is not stored comes back
    // different. Filters are looked up by index afterwards, which also checks that their order is
    // kept.
    void archiveRoundTrip()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* rect = makeRect().release();
        container->addObject(rect);
        auto* fill = new ECFillWithGradientFilter();
        fill->gradient()->addGradientStep(0.25, QColor(10, 20, 30, 128));
        fill->gradient()->setGradientType(ECGradient::Radial);
        fill->gradient()->setStartPoint({ 0.25, 0.75 });
        rect->addFilter(fill);
        auto* stroke = new ECStrokeFilter();
        stroke->setWidth(5.5);
        stroke->setLineJoin(ECStrokeFilter::JoinBevel);
        stroke->setLineCap(ECStrokeFilter::CapRound);
        stroke->setMiterLimit(3);
        stroke->setLineDash({ 2.0, 4.0, 1.0 });
        stroke->setColor(QColor(200, 100, 50));
        // A disabled filter draws nothing, so the picture says nothing about this stroke. Its
        // properties are therefore compared one by one below.
        stroke->setEnabled(false);
        rect->addFilter(stroke);
        auto* colour = new ECFillWithColorFilter();
        colour->setColor(QColor(1, 2, 250));
        rect->addFilter(colour);
        const QImage before = render(rect);

        const QByteArray data = ECDocument::archiveDocument(document.get());
        // A second, independent document. The first stays alive because its filters are the
        // expected values.
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        ECBaseObject* object = loaded->primaryObjectsContainer()->objects().value(0);
        QVERIFY(object);
        QCOMPARE(object->filters().size(), 3);
        auto* f = qobject_cast<ECFillWithGradientFilter*>(object->filters().at(0));
        auto* s = qobject_cast<ECStrokeFilter*>(object->filters().at(1));
        auto* c = qobject_cast<ECFillWithColorFilter*>(object->filters().at(2));
        QVERIFY(f && s && c);
        QCOMPARE(f->gradient()->gradientSteps().size(), 3);
        QCOMPARE(f->gradient()->stops().size(), fill->gradient()->stops().size());
        // Positions have to return exactly, while each colour channel may be off by one after
        // being stored and read.
        for (int i = 0; i < f->gradient()->stops().size(); ++i) {
            QCOMPARE(f->gradient()->stops().at(i).first, fill->gradient()->stops().at(i).first);
            QVERIFY(near(f->gradient()->stops().at(i).second.rgba(), fill->gradient()->stops().at(i).second, 1));
        }
        QCOMPARE(f->gradientType(), int(ECGradient::Radial));
        QCOMPARE(f->startPoint(), QPointF(0.25, 0.75));
        QCOMPARE(s->width(), 5.5);
        QCOMPARE(s->lineJoin(), int(ECStrokeFilter::JoinBevel));
        QCOMPARE(s->lineCap(), int(ECStrokeFilter::CapRound));
        QCOMPARE(s->miterLimit(), 3.0);
        QCOMPARE(s->lineDash(), stroke->lineDash());
        QCOMPARE(s->color(), QColor(200, 100, 50));
        QVERIFY(!s->enabled());
        QCOMPARE(c->color(), QColor(1, 2, 250));
        // The colour must be tied to the colours of the loaded document and not remain a loose
        // one.
        QCOMPARE(c->colorHandle()->colorsContainer(), loaded->primaryObjectsContainer()->colorsContainer());
        QCOMPARE(render(object), before);
    }

    // Spread beyond the ends and a moved focal point: rendered, undoable, archived only
    // when set (a gradient without them writes what older versions wrote).
    void gradientSpreadAndFocalPoint()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = makeRect().release();
        document->primaryObjectsContainer()->addObject(rect);
        auto* fill = new ECFillWithGradientFilter();
        rect->addFilter(fill);
        ECGradient* gradient = fill->gradient();
        // A gradient with default spread and no focal point adds no entries to the map.
        QCborMap gradientExtra;
        gradient->archiveAdditionalData(gradientExtra);
        QVERIFY(gradientExtra.isEmpty());
        gradient->setStartPoint({ 0.0, 0.5 });
        gradient->setEndPoint({ 0.5, 0.5 }); // white at x 50, black at x 100
        ECUndo::closeImplicitGroup(document->undoManager());
        // The padded picture serves as the ruler for the other spreads: the gradient fills x 50 to
        // 100 and everything to the right is the end colour.
        const QImage padded = render(rect);
        QVERIFY(near(padded.pixel(125, 100), Qt::black, 3));

        gradient->setSpreadMethod(ECGradient::SpreadReflect);
        ECUndo::closeImplicitGroup(document->undoManager());
        QImage image = render(rect);
        // Mirrored about x 100 (pixel x shows what pixel 199 - x showed).
        QVERIFY2(near(image.pixel(110, 100), QColor(padded.pixel(89, 100)), 3),
                 qPrintable(describe(image.pixel(110, 100))));
        // The same mirror further out: 199 - 148 = 51, close to the start of the gradient, so
        // almost white.
        QVERIFY(near(image.pixel(148, 100), QColor(padded.pixel(51, 100)), 3));
        gradient->setSpreadMethod(ECGradient::SpreadRepeat);
        ECUndo::closeImplicitGroup(document->undoManager());
        image = render(rect);
        // Starting over at x 100: x 110 shows what x 60 showed.
        QVERIFY2(near(image.pixel(110, 100), QColor(padded.pixel(60, 100)), 3),
                 qPrintable(describe(image.pixel(110, 100))));
        // Two pixels after the restart the picture shows what it showed two pixels after the
        // start, 102 - 50 = 52.
        QVERIFY(near(image.pixel(102, 100), QColor(padded.pixel(52, 100)), 3));

        // Radial, centre in the middle, rim at the right edge; the focal point moved left.
        gradient->setGradientType(ECGradient::Radial);
        gradient->setStartPoint({ 0.5, 0.5 });
        gradient->setEndPoint({ 1.0, 0.5 });
        gradient->setSpreadMethod(ECGradient::SpreadPad);
        ECUndo::closeImplicitGroup(document->undoManager());
        // With no focal point set, the getter answers with the start point, so hasFocalPoint() is
        // needed to tell the two cases apart.
        QCOMPARE(gradient->focalPoint(), QPointF(0.5, 0.5));
        const QImage centred = render(rect);
        gradient->setFocalPoint({ 0.3, 0.5 });
        ECUndo::closeImplicitGroup(document->undoManager());
        QVERIFY(gradient->hasFocalPoint());
        const QImage moved = render(rect);
        // The focal point 0.3 lies at x 80 and takes the first colour, white. With the focal point
        // in the centre the same pixel is about 0.4 of the way to black, which the next check
        // rules out as white.
        QVERIFY(near(moved.pixel(80, 100), Qt::white, 3));
        QVERIFY(!near(centred.pixel(80, 100), Qt::white, 20));

        std::unique_ptr<ECBaseFilter> copy(fill->copy());
        // Making a copy must not disturb the original.
        QCOMPARE(render(rect), moved);
        const QByteArray data = ECDocument::archiveDocument(document.get());
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        QCOMPARE(render(loaded->primaryObjectsContainer()->objects().value(0)), moved);
        QCOMPARE(qobject_cast<ECFillWithGradientFilter*>(copy.get())->gradient()->focalPoint(), QPointF(0.3, 0.5));

        QVERIFY(ECUndo::undo(document->undoManager()));
        // Undo removes the focal point altogether, so the picture equals the centred one exactly.
        QVERIFY(!gradient->hasFocalPoint());
        QCOMPARE(render(rect), centred);
        QVERIFY(ECUndo::redo(document->undoManager()));
        gradient->resetFocalPoint();
        QVERIFY(!gradient->hasFocalPoint());
        // Resetting is an edit of its own, and undoing it brings back the earlier point and not
        // the centre.
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(gradient->focalPoint(), QPointF(0.3, 0.5));

        // The editor offers the focal point for radial gradients only, the spread for all
        // but angular ones, and hears when the kind changes.
        auto keys = [fill] {
            QStringList list;
            for (const QVariant& d : fill->propertyEditDictionaries())
                list << d.toMap().value(QStringLiteral("ValueTargetKey")).toString();
            return list;
        };
        QVERIFY(keys().contains(QStringLiteral("focalPoint")) && keys().contains(QStringLiteral("spreadMethod")));
        // The spy is attached just before the change, so earlier edits are not recorded. The
        // signal carries the name of the property that changed, here the list of editable
        // properties.
        QSignalSpy descriptions(fill, &ECBaseFilter::valueChanged);
        fill->setGradientType(ECGradient::Angular);
        QVERIFY(descriptions.contains(QVariantList { QStringLiteral("propertyEditDictionaries") }));
        QVERIFY(!keys().contains(QStringLiteral("focalPoint")) && !keys().contains(QStringLiteral("spreadMethod")));

        ECGradient plain;
        // A spread that does not exist, a point with one coordinate and a coordinate that is not a
        // number. One gradient takes them in turn and must still have its defaults after the last.
        for (const QCborMap& damaged : { QCborMap { { QStringLiteral("spreadMethod"), 7 } },
                                         QCborMap { { QStringLiteral("focalPoint"), QCborArray { 0.5 } } },
                                         QCborMap { { QStringLiteral("focalPoint"), QCborArray { qQNaN(), 0.5 } } } })
            QVERIFY(!plain.unarchiveAdditionalData(damaged));
        QCOMPARE(plain.spreadMethod(), int(ECGradient::SpreadPad));
        QVERIFY(!plain.hasFocalPoint());
    }

    // Each point's own colour shows at the point; between points the colours blend;
    // a line blends its end colours along itself.
    void freeformGradientProbes()
    {
        auto rect = makeRect();
        auto* fill = new ECFillWithFreeformGradientFilter();
        ECFreeformGradient* gradient = fill->gradient();
        // Removes the default points, whose colours would otherwise blend into each probe.
        gradient->removeAllGeometries();
        gradient->addPointGeometry({ 0.1, 0.1 }, QColor(250, 0, 0));
        gradient->addPointGeometry({ 0.9, 0.1 }, QColor(0, 0, 250));
        gradient->addLineGeometry({ { 0.1, 0.9 }, { 0.9, 0.9 } }, { QColor(0, 250, 0), QColor(250, 250, 0) });
        rect->addFilter(fill);
        const QImage image = render(rect.get());
        // The rectangle spans (50,50)–(150,150): unit (u, v) lies at (50 + 100u, 50 + 100v).
        QVERIFY2(near(image.pixel(60, 60), QColor(250, 0, 0), 2), qPrintable(describe(image.pixel(60, 60))));
        QVERIFY2(near(image.pixel(140, 60), QColor(0, 0, 250), 2), qPrintable(describe(image.pixel(140, 60))));
        QVERIFY2(near(image.pixel(60, 140), QColor(0, 250, 0), 2), qPrintable(describe(image.pixel(60, 140))));
        QVERIFY2(near(image.pixel(140, 140), QColor(250, 250, 0), 2), qPrintable(describe(image.pixel(140, 140))));
        // Half way along the line: half green, half yellow.
        QVERIFY2(near(image.pixel(100, 140), QColor(125, 250, 0), 3), qPrintable(describe(image.pixel(100, 140))));
        // Between the two top points, red and blue in about equal shares (the line below
        // adds a little red and green, no blue).
        const QRgb top = image.pixel(100, 60);
        QVERIFY2(qRed(top) >= qBlue(top) && qRed(top) - qBlue(top) <= 12 && qBlue(top) > 80 && qGreen(top) < 60,
                 qPrintable(describe(top)));
        QCOMPARE(qAlpha(image.pixel(40, 100)), 0); // clipped to the outline

        // A disabled geometry stops counting.
        gradient->gradientGeometries().at(1)->setEnabled(false);
        QVERIFY(qBlue(render(rect.get()).pixel(140, 60)) < 100);

        // Copies and archives keep every point.
        std::unique_ptr<ECBaseFilter> copy(fill->copy());
        auto* copied = qobject_cast<ECFillWithFreeformGradientFilter*>(copy.get());
        QVERIFY(copied);
        // The archives stand in for the full state: equal archives mean equal positions, colours
        // and enabled flags as far as they are stored.
        QCOMPARE(copied->gradient()->archive(), gradient->archive());
        ECFreeformGradient restored;
        QVERIFY(restored.restoreFromArchive(gradient->archive()));
        QCOMPARE(restored.archive(), gradient->archive());
        // Index 2 is the line. It must keep its two points as parts of one geometry and not return
        // as two separate points.
        QCOMPARE(restored.gradientGeometries().at(2)->subGeometries().size(), 2);
        QVERIFY(!restored.gradientGeometries().at(1)->enabled());
    }

    void freeformGradientEditsAreUndoable()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = makeRect().release();
        document->primaryObjectsContainer()->addObject(rect);
        auto* fill = new ECFillWithFreeformGradientFilter();
        rect->addFilter(fill);
        ECFreeformGradient* gradient = fill->gradient();
        ECUndo::closeImplicitGroup(document->undoManager());
        // A new freeform gradient starts with four geometries, which the numbers in the titles
        // below build on.
        QCOMPARE(gradient->gradientGeometries().size(), 4);
        QCOMPARE(gradient->gradientGeometries().at(1)->title(), QStringLiteral("Point 2"));
        QVERIFY(!gradient->gradientGeometries().at(0)->iconPlatformImage().isNull());

        ECFreeformGradientGeometry* line
            = gradient->addLineGeometry({ { 0.2, 0.5 }, { 0.8, 0.5 } }, { Qt::black, Qt::white });
        ECUndo::closeImplicitGroup(document->undoManager());
        // The number is the place in the list, counted from 1 and shared by points and lines, so a
        // line after four points is the fifth. Points inside a line are counted afresh.
        QCOMPARE(line->title(), QStringLiteral("Line 5"));
        QCOMPARE(line->subGeometries().at(1)->title(), QStringLiteral("Point 2"));
        const quint64 before = rect->contentIsDirtyMagicNumber();
        // The colour is changed two levels below the filter, and the change still has to reach the
        // object so that it is drawn again.
        line->subGeometries().at(0)->setColor(Qt::red);
        QVERIFY(rect->contentIsDirtyMagicNumber() != before);
        ECUndo::closeImplicitGroup(document->undoManager());
        line->removeSubGeometry(line->subGeometries().at(1));
        ECUndo::closeImplicitGroup(document->undoManager());
        QCOMPARE(line->subGeometries().size(), 1);
        // Removing a geometry's last point removes the geometry.
        ECFreeformGradientGeometry* first = gradient->gradientGeometries().at(0);
        // The line is still in the list, so five geometries become four. The removed one must stay
        // alive for undo, which is expected to put the same object back.
        first->removeSubGeometry(first->subGeometries().at(0));
        ECUndo::closeImplicitGroup(document->undoManager());
        QCOMPARE(gradient->gradientGeometries().size(), 4);
        QVERIFY(!gradient->gradientGeometries().contains(first));

        // The steps come back in reverse: the first geometry at its old place in front, the line's
        // second point, the line's black colour, and last the removal of the line itself.
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(gradient->gradientGeometries().first(), first);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(line->subGeometries().size(), 2);
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(line->subGeometries().at(0)->color(), QColor(Qt::black));
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(gradient->gradientGeometries().size(), 4);
        // Redo returns the very same line object, so pointers held elsewhere remain usable.
        QVERIFY(ECUndo::redo(document->undoManager()));
        QCOMPARE(gradient->gradientGeometries().last(), line);

        const QByteArray data = ECDocument::archiveDocument(document.get());
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        QCOMPARE(render(loaded->primaryObjectsContainer()->objects().value(0)), render(rect));
    }

    void damagedFreeformGradientDataIsRefused_data()
    {
        QTest::addColumn<QCborMap>("data");
        // A complete point with its seven entries, used beside damaged ones.
        const QCborArray point { 0.5, 0.5, 1, 0, 0, 1, 0.5 };
        QTest::newRow("no list") << QCborMap { { QStringLiteral("geometries"), 3 } };
        // This geometry has two entries; a complete one also has its list of points as the third.
        QTest::newRow("short geometry") << QCborMap { { QStringLiteral("geometries"),
                                                        QCborArray { QCborArray { 0, true } } } };
        // The geometry has its three entries but an empty list of points. A geometry without
        // points is not allowed, just as removing the last point removes the geometry.
        QTest::newRow("no points") << QCborMap { { QStringLiteral("geometries"),
                                                   QCborArray { QCborArray { 0, true, QCborArray {} } } } };
        QTest::newRow("short point") << QCborMap {
            { QStringLiteral("geometries"),
              QCborArray { QCborArray { 0, true, QCborArray { QCborArray { 0.5, 0.5 } } } } }
        };
        // The first point is complete and only the second holds an infinite value, so checking the
        // first point alone would not be enough.
        QTest::newRow("not finite") << QCborMap {
            { QStringLiteral("geometries"),
              QCborArray { QCborArray { 1, true, QCborArray { point, QCborArray { qInf(), 0.5, 1, 0, 0, 1, 0.5 } } } } }
        };
    }
    void damagedFreeformGradientDataIsRefused()
    {
        QFETCH(QCborMap, data);
        ECFreeformGradient gradient;
        // The state before the attempt. A refusal has to leave it untouched, so data must be
        // checked as a whole before any of it is taken over.
        const QCborMap before = gradient.archive();
        QVERIFY(!gradient.restoreFromArchive(data));
        QCOMPARE(gradient.archive(), before);
    }

    // The motif kind repeats the path the clipart picker sets, one per cell; the path is
    // undoable, archived and copied.
    void generatedPatternMotif()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = makeRect().release();
        document->primaryObjectsContainer()->addObject(rect);
        auto* pattern = new ECFillWithGeneratedPatternFilter();
        pattern->setAngle(0);
        pattern->setSpacing(20);
        pattern->setThickness(0.5);
        pattern->setForegroundColor(Qt::black);
        pattern->setBackgroundColor(Qt::white);
        rect->addFilter(pattern);
        // Only the motif kind takes a path, so the answer changes with the kind.
        QVERIFY(!pattern->generatedPatternRespondsToSetPathRef());
        pattern->setGeneratedPattern(ECFillWithGeneratedPatternFilter::Motif);
        QVERIFY(pattern->generatedPatternRespondsToSetPathRef());
        ECUndo::closeImplicitGroup(document->undoManager());
        // Drawn with the motif the pattern has before a path is set. The last undo of this test
        // must come back to this picture.
        const QImage star = render(rect);

        // A square motif 10 × 10 centred on the cells of the 20-point grid around (100, 100).
        QPainterPath square;
        // The path is 3 × 3, but it is scaled to the cell: a thickness of 0.5 at a spacing of 20
        // gives a motif of 10 × 10.
        square.addRect(0, 0, 3, 3);
        pattern->setPathRef(square);
        ECUndo::closeImplicitGroup(document->undoManager());
        const QImage squares = render(rect);
        QVERIFY(squares != star);
        // The cells are centred at 60, 80, 100 and 120. An offset of 3 lies inside the half width
        // of 5 and is black; an offset of 10 is midway between cells and is white.
        for (int cell = -2; cell <= 1; ++cell) {
            QVERIFY2(near(squares.pixel(100 + cell * 20 + 3, 100 + 3), Qt::black, 8),
                     qPrintable(describe(squares.pixel(100 + cell * 20 + 3, 100 + 3))));
            QVERIFY(near(squares.pixel(100 + cell * 20 + 10, 100 + 10), Qt::white, 8));
        }

        pattern->setPathRef(QPainterPath()); // refused
        // An empty path leaves the earlier one in place. The getter returns the path as it was
        // set, 3 × 3, and not scaled to the cell.
        QCOMPARE(pattern->pathRef(), square);
        std::unique_ptr<ECBaseFilter> copy(pattern->copy());
        QCOMPARE(qobject_cast<ECFillWithGeneratedPatternFilter*>(copy.get())->pathRef(), square);

        const QByteArray data = ECDocument::archiveDocument(document.get());
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        QCOMPARE(render(loaded->primaryObjectsContainer()->objects().value(0)), squares);

        // One undo leads from the squares straight back to the star, so the refused empty path has
        // left no step of its own.
        QVERIFY(ECUndo::undo(document->undoManager()));
        QCOMPARE(render(rect), star);
    }

    // A reopened filter's colours are the stored ones alone: its defaults must not stay behind
    // in the artboard, or every save writes a different file.
    void reopeningAddsNoColours_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("colour fill") << QStringLiteral("fill");
        QTest::newRow("stroke") << QStringLiteral("stroke");
        QTest::newRow("generated pattern") << QStringLiteral("pattern");
    }
    void reopeningAddsNoColours()
    {
        QFETCH(QString, kind);
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = makeRect().release();
        document->primaryObjectsContainer()->addObject(rect);
        // Each branch sets colours that differ from the defaults, so a default colour left behind
        // would be an additional entry. The pattern sets two colours, the other kinds one.
        ECBaseFilter* filter = nullptr;
        if (kind == QLatin1String("fill")) {
            auto* fill = new ECFillWithColorFilter();
            fill->setColor(QColor(200, 30, 40));
            filter = fill;
        } else if (kind == QLatin1String("stroke")) {
            auto* stroke = new ECStrokeFilter();
            stroke->setColor(QColor(20, 130, 40));
            filter = stroke;
        } else {
            auto* pattern = new ECFillWithGeneratedPatternFilter();
            pattern->setForegroundColor(QColor(90, 10, 200));
            pattern->setBackgroundColor(QColor(240, 230, 10));
            filter = pattern;
        }
        rect->addFilter(filter);
        const QByteArray data = ECDocument::archiveDocument(document.get());
        const QImage before = render(rect);
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        // Counts the colours first, so that an extra one is reported as such before the bytes are
        // compared.
        QCOMPARE(loaded->primaryObjectsContainer()->colorsContainer()->colors().size(),
                 document->primaryObjectsContainer()->colorsContainer()->colors().size());
        // Saving the reopened document must give the same bytes, which also covers the order of
        // its contents.
        QCOMPARE(ECDocument::archiveDocument(loaded.get()), data);
        QCOMPARE(render(loaded->primaryObjectsContainer()->objects().value(0)), before);
    }

    void damagedGradientDataIsRefused_data()
    {
        QTest::addColumn<QCborMap>("data");
        QTest::newRow("steps not a list") << QCborMap { { QStringLiteral("steps"), 5 } };
        // A complete step has five numbers; this one has three.
        QTest::newRow("short step") << QCborMap { { QStringLiteral("steps"),
                                                    QCborArray { QCborArray { 0.5, 1, 0 } } } };
        QTest::newRow("text in a step") << QCborMap {
            { QStringLiteral("steps"), QCborArray { QCborArray { 0.5, 1, 0, 0, QStringLiteral("x") } } }
        };
        // The step has the right length and only numbers, but its position is NaN, so checking
        // count and type is not enough.
        QTest::newRow("not finite") << QCborMap { { QStringLiteral("steps"),
                                                    QCborArray { QCborArray { qQNaN(), 1, 0, 0, 1 } } } };
    }
    void damagedGradientDataIsRefused()
    {
        QFETCH(QCborMap, data);
        ECGradient gradient;
        // Default stops are kept as the reference, because refused data must not leave the
        // gradient empty or half filled.
        const QGradientStops before = gradient.stops();
        QVERIFY(!gradient.restoreStepsFromArchive(data));
        QCOMPARE(gradient.stops(), before);
    }
};

// Supplies main() with a GUI application, which drawing text and pixmaps relies on, and runs the
// slots of the class.
QTEST_MAIN(TestFilters)
#include "tst_filters.moc"
