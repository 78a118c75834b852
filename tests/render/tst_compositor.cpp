// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECDrawingContext.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECDrawingContextProvider.h"
#include "render/helper_ReferenceImages.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs teardown() before the delete, in that order. There is no null check because unique_ptr does
// not call its deleter for a null pointer.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// Builds an object whose first filter is the fill and whose last is the stroke, if there is one.
// Tests fetch them with filters().first() and filters().last(), so the order of adding matters.
// With a width of 0 no stroke filter is added. The caller puts the object into a container or
// group.
ECBaseObject* shape(const char* kind, const QRectF& frame, const QColor& fill, double strokeWidth = 0)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    object->setFrame(frame);
    auto* f = new ECFillWithColorFilter();
    f->setColor(fill);
    object->addFilter(f);
    if (strokeWidth > 0) {
        auto* s = new ECStrokeFilter();
        s->setColor(Qt::black);
        s->setWidth(strokeWidth);
        object->addFilter(s);
    }
    return object;
}

// A 300 × 200 artboard: a red rectangle, a green ellipse with a stroke, a gradient square,
// and a group of a blue square with a circle cut out of it.
ECObjectsContainer* makeArtboard(ECObjectsContainer* container)
{
    container->setSize(QSizeF(300, 200));
    container->setBackgroundColor(QColor(250, 250, 240));
    // Tests reach these objects by index: 0 is the rectangle, 1 the ellipse, 2 the gradient square
    // and 3 the group. They also probe fixed points, such as (50, 40) in the rectangle and (145,
    // 55) at the ellipse's centre, so moving anything here means changing those checks and the
    // reference pictures.
    container->addObject(shape("ECRectObject", QRectF(10, 10, 80, 60), QColor(220, 20, 30)));
    container->addObject(shape("ECEllipseObject", QRectF(100, 20, 90, 70), QColor(20, 180, 40), 4));
    ECBaseObject* gradientSquare = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    gradientSquare->setFrame(QRectF(200, 20, 80, 80));
    auto* g = new ECFillWithGradientFilter();
    g->gradient()->setGradientType(ECGradient::Radial);
    // The start point is relative to the frame, so the gradient's centre falls on (240, 60) of the
    // artboard.
    g->gradient()->setStartPoint({ 0.5, 0.5 });
    gradientSquare->addFilter(g);
    container->addObject(gradientSquare);
    auto* group = new ECGroupObject();
    group->addSubObject(shape("ECRectObject", QRectF(20, 110, 80, 80), QColor(30, 40, 220)));
    // The yellow must not show in a picture: this member only cuts, and its centre (60, 150) is
    // probed for the artboard's background.
    ECBaseObject* hole = shape("ECEllipseObject", QRectF(40, 130, 40, 40), QColor(255, 255, 0));
    group->addSubObject(hole);
    hole->setEnclosingGroupObjectCombineMode(1);
    // The frame is derived from the members, so this comes after both have been added and the
    // combine mode is set.
    group->updateFrameFromSubObjects();
    container->addObject(group);
    return container;
}

// Renders with a new compositor each time, so nothing kept from an earlier drawing can influence
// the result. The empty list stands for all objects and the null rectangle for the whole artboard:
// 300 × 200 at scale 2 gives 600 × 400 pixels.
QImage composite(ECObjectsContainer* container, double scale = 1.0, const QColor& background = Qt::white)
{
    ECCompositor compositor(container);
    const QImage image
        = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, background, scale)
              .createCGImageRef();
    compositor.teardown();
    return image;
}

// Compares the four channels one by one, alpha included, with the tolerance itself still accepted:
// 220 and 222 are near by default, 220 and 223 are not.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Points of a grid inside rect that lie at least margin away from the path's edges.
int differingSamples(const QPainterPath& a, const QPainterPath& b, const QRectF& rect)
{
    // Samples lie 2 units apart and start half a unit in, so a 220 × 220 square gets 110 × 110 of
    // them and none falls on an edge with whole coordinates. The result is the number of points
    // that are inside one path and outside the other.
    int differ = 0;
    for (double y = rect.top() + 0.5; y < rect.bottom(); y += 2.0) {
        for (double x = rect.left() + 0.5; x < rect.right(); x += 2.0) {
            const QPointF p(x, y);
            if (a.contains(p) != b.contains(p)) {
                // Ignore points on an edge (the two paths may tessellate curves differently).
                QPainterPath probe;
                probe.addEllipse(p, 1.0, 1.0);
                // Intersecting the probe circle without containing it means that an edge runs
                // through it. Both paths must have an edge here for the point to be ignored; where
                // only one has, the difference counts, so a missing or extra part is still found.
                if (a.intersects(probe) && !a.contains(probe) && b.intersects(probe) && !b.contains(probe))
                    continue;
                ++differ;
            }
        }
    }
    return differ;
}

// Documents of the reference pictures in fixtures/render.
ECDocument* artboardDocument()
{
    // The caller owns the new document. ReferenceImages puts it into its DocumentPtr, which tears
    // it down before deleting it.
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    makeArtboard(document->primaryObjectsContainer());
    return document;
}

// A rectangle and an ellipse in each combine mode, side by side.
ECDocument* combineModesDocument()
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(QSizeF(400, 110));
    container->setBackgroundColor(Qt::white);
    // The numbers are the combine modes: 0 adds, 1 subtracts, 2 intersects and 3 excludes.
    for (int mode = 0; mode < 4; ++mode) {
        auto* group = new ECGroupObject();
        // A pair is 85 wide, so steps of 97 leave a gap of 12. The last pair starts at 301 and
        // ends at 386, within the 400 of the artboard.
        const double x = 10 + mode * 97;
        group->addSubObject(shape("ECRectObject", QRectF(x, 10, 60, 60), QColor(40, 90, 200)));
        ECBaseObject* ellipse = shape("ECEllipseObject", QRectF(x + 25, 35, 60, 60), QColor(200, 60, 40));
        group->addSubObject(ellipse);
        // The mode belongs to the front member and says how it joins what lies behind it; the
        // rectangle at the back keeps its default.
        ellipse->setEnclosingGroupObjectCombineMode(mode);
        group->updateFrameFromSubObjects();
        container->addObject(group);
    }
    return document;
}

// Rotation, mirroring and opacity over overlapping shapes.
ECDocument* transformsDocument()
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(QSizeF(240, 160));
    container->setBackgroundColor(QColor(235, 240, 250));
    ECBaseObject* star = shape("ECStarObject", QRectF(10, 10, 120, 120), QColor(240, 180, 20), 3);
    star->setRotation(20);
    container->addObject(star);
    ECBaseObject* arrow = shape("ECArrowObject", QRectF(120, 20, 100, 80), QColor(30, 150, 120));
    arrow->setMirroredHorizontally(true);
    container->addObject(arrow);
    // The veil lies over parts of both the star and the arrow. Being half transparent and last in
    // the order, it makes a wrong stacking order or a wrong blend change the picture.
    ECBaseObject* veil = shape("ECRectObject", QRectF(70, 70, 140, 70), QColor(120, 30, 160));
    veil->setRotation(-10);
    veil->setOpacity(0.5);
    container->addObject(veil);
    return document;
}

// Any name without a branch of its own yields the artboard document, so a new row in
// rendersLikeItsReference_data needs a branch here as well, or the artboard is built and compared
// under the new name.
ECDocument* referenceDocument(const QString& name)
{
    if (name == QLatin1String("combine-modes"))
        return combineModesDocument();
    if (name == QLatin1String("transforms"))
        return transformsDocument();
    return artboardDocument();
}

// A stroke that counts the times it is drawn.
class CountingStroke : public ECStrokeFilter {
    Q_OBJECT
public:
    using ECStrokeFilter::ECStrokeFilter;
    // Counts and then hands over to the base class, so the object looks the same as with an
    // ordinary stroke. A count of 0 shows that the compositor skipped the object altogether, which
    // the pixels alone could not tell for something out of view.
    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override
    {
        ++draws;
        ECStrokeFilter::drawAfterFill(painter, context);
    }
    // Mutable because drawAfterFill is const. The count is never reset, so it adds up over several
    // drawings.
    mutable int draws = 0;
};

// The object drawn in full (its path rasterised) at scale over background.
QImage drawnInFull(const ECBaseObject* object, const QSize& pixels, double scale, const QColor& background)
{
    // Goes straight to ECObjectRenderer without a compositor, which makes it an independent
    // yardstick for whatever shortcuts the compositor takes with tiny objects.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The object keeps its own coordinates and the painter does the scaling, so pixels has to be
    // the container's size times scale for the two pictures to line up.
    painter.scale(scale, scale);
    ECObjectRenderer::drawObject(&painter, object, ECObjectRenderer::Options());
    return image;
}

} // namespace

// The tests judge drawings in three ways: against stored pictures, by the colour of chosen pixels,
// and by comparing two independent ways to the same result. Each test builds its own objects, so
// changes do not carry over; the exception is the drawing barrier, which is global and is lifted
// again by the test that raises it. The PDF, printer and SVG tests start pdfimages, pdftoppm and
// rsvg-convert and fail when these cannot be run.
class TestCompositor : public QObject {
    Q_OBJECT
private slots:
    // Each stored document composites to its stored picture.
    void rendersLikeItsReference_data()
    {
        // The name serves twice: as the file name of the stored document and picture, and as the
        // key by which referenceDocument picks a builder.
        QTest::addColumn<QString>("name");
        QTest::newRow("artboard") << QStringLiteral("artboard");
        QTest::newRow("combine modes") << QStringLiteral("combine-modes");
        QTest::newRow("transforms") << QStringLiteral("transforms");
    }
    void rendersLikeItsReference()
    {
        QFETCH(QString, name);
        // The builder can be called twice in one run, once to write the fixtures and once for the
        // fresh composite, so it has to return a new document every time.
        const QString mismatch = ReferenceImages::mismatch(name, [&] { return referenceDocument(name); });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // A boolean group is hit exactly where it is drawn, for every combine mode: clicking and
    // drawing share one boolean engine.
    // The inspector names the member whose styles draw a combined result; the result is
    // indeed drawn in that member's fill (or in the group's own, when it names none).
    void combinedResultNamesTheMemberThatStylesIt_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("groupFill");
        QTest::addColumn<bool>("backHidden");
        QTest::addColumn<int>("named"); // index of the member named, -1: none
        QTest::newRow("intersect") << 2 << false << false << 0;
        QTest::newRow("subtract") << 1 << false << false << 0;
        // With the back member disabled, the next one, at index 1, takes over the styling.
        QTest::newRow("intersect, back member hidden") << 2 << false << true << 1;
        // A fill on the group itself wins over the members, so no member is named.
        QTest::newRow("intersect, group filled") << 2 << true << false << -1;
        // Nothing is combined in mode 0, where the members keep their own fills, so there is no
        // single member to name.
        QTest::newRow("plain group") << 0 << false << false << -1;
    }
    void combinedResultNamesTheMemberThatStylesIt()
    {
        QFETCH(int, mode);
        QFETCH(bool, groupFill);
        QFETCH(bool, backHidden);
        QFETCH(int, named);
        ECObjectsContainer container;
        container.setSize(QSizeF(200, 200));
        auto* group = new ECGroupObject();
        const QList<QColor> colours { QColor(30, 40, 220), QColor(220, 30, 40), QColor(30, 200, 60) };
        group->addSubObject(shape("ECRectObject", QRectF(10, 10, 150, 150), colours.at(0)));
        group->addSubObject(shape("ECRectObject", QRectF(20, 20, 150, 150), colours.at(1)));
        group->addSubObject(shape("ECRectObject", QRectF(40, 40, 150, 150), colours.at(2)));
        // Starts at 1 because a mode describes how a member joins those behind it, and the
        // backmost has none behind it.
        for (int i = 1; i < 3; ++i)
            group->subObjects().at(i)->setEnclosingGroupObjectCombineMode(mode);
        if (backHidden)
            group->subObjects().first()->setEnabled(false);
        const QColor groupColour(120, 60, 160);
        if (groupFill) {
            auto* fill = new ECFillWithColorFilter();
            fill->setColor(groupColour);
            group->addFilter(fill);
        }
        group->updateFrameFromSubObjects();
        container.addObject(group);

        // Taken after all changes to the group; -1 turns into a null pointer, which is what the
        // group must return when no member styles the result.
        ECBaseObject* expected = named < 0 ? nullptr : group->subObjects().at(named);
        QCOMPARE(group->combinedStyleMember(), expected);
        // The inspector's rows refer to the member by property name, so the same answer has to
        // come through Qt's property system as from the C++ method.
        QCOMPARE(group->property("combinedStyleMember").value<ECBaseObject*>(), expected);
        bool linked = false;
        // Looks for a row that targets the member. It must be there exactly when a member is
        // named; otherwise the inspector would link to nothing or leave the link out.
        for (const QVariant& row : group->propertyEditDictionaries()) {
            const QVariantMap map = row.toMap();
            linked = linked
                || map.value(ECValueDescriptionKeys::ValueTargetKey).toString() == QLatin1String("combinedStyleMember");
        }
        QCOMPARE(linked, expected != nullptr);
        // Only the intersection can be probed at (100, 100), which lies inside all three squares:
        // subtracting cuts the point away, and in a plain group the front member covers it.
        if (mode == 2) {
            // A point every member covers shows the colour of what styles the result.
            const QImage drawn = composite(&container, 1.0, Qt::white);
            QCOMPARE(QColor(drawn.pixel(100, 100)).rgb(), (expected ? colours.at(named) : groupColour).rgb());
        }
    }

    void combinedGroupHitsWhereItDraws_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("add") << 0;
        QTest::newRow("subtract") << 1;
        QTest::newRow("intersect") << 2;
        QTest::newRow("exclude") << 3;
    }

    // Draws the group in black on white and asks its outline about the same points. Every third
    // pixel in both directions is sampled, and the ones near an edge are left out.
    void combinedGroupHitsWhereItDraws()
    {
        QFETCH(int, mode);
        ECObjectsContainer container;
        container.setSize(QSizeF(160, 160));
        auto* group = new ECGroupObject();
        // A star (its outline has crossing edges) and an ellipse over part of it.
        group->addSubObject(shape("ECStarObject", QRectF(10, 10, 110, 110), Qt::black));
        ECBaseObject* second = shape("ECEllipseObject", QRectF(50, 40, 100, 90), Qt::black);
        group->addSubObject(second);
        second->setEnclosingGroupObjectCombineMode(mode);
        group->updateFrameFromSubObjects();
        container.addObject(group);
        const QImage drawn = composite(&container, 1.0, Qt::white);
        // The outline is in the group's own coordinates; its transform brings it into those of the
        // container, where the pixels are.
        const QPainterPath hit = group->transform().map(group->outlinePath());
        int differ = 0;
        int inside = 0;
        for (int y = 0; y < 160; y += 3) {
            for (int x = 0; x < 160; x += 3) {
                const QPointF p(x + 0.5, y + 0.5);
                QPainterPath probe;
                // The circle's radius of 1.5 is more than the 0.71 from a pixel's centre to its
                // corner, so the pixels that remain are wholly inside or wholly outside and
                // antialiasing cannot blur the answer.
                probe.addEllipse(p, 1.5, 1.5);
                bool nearEdge = false;
                for (const ECBaseObject* member : group->subObjects()) {
                    // The members' outlines are used rather than the combined one, since every
                    // edge of the result is a piece of a member's edge. A mistake in the combined
                    // outline therefore cannot hide itself by excluding the points around it.
                    const QPainterPath outline = member->transform().map(member->outlinePath());
                    nearEdge = nearEdge || (outline.intersects(probe) && !outline.contains(probe));
                }
                if (nearEdge)
                    continue;
                // Away from the edges a pixel is either black or white, so 128 separates the two
                // cleanly.
                const bool isDrawn = qGray(drawn.pixel(x, y)) < 128;
                inside += isDrawn ? 1 : 0;
                if (isDrawn != hit.contains(p))
                    ++differ;
            }
        }
        // Without this, an empty picture and an empty outline would agree everywhere and pass.
        QVERIFY(inside > 0);
        QCOMPARE(differ, 0);
    }

    void compositeProbes()
    {
        ECObjectsContainer container;
        makeArtboard(&container);
        // At scale 1 a pixel's coordinates are those of the artboard, so the probes below can be
        // read off the frames in makeArtboard.
        const QImage image = composite(&container, 1.0, container.backgroundColor());
        QCOMPARE(image.size(), QSize(300, 200));
        QCOMPARE(image.pixelColor(50, 40), QColor(220, 20, 30));
        QCOMPARE(image.pixelColor(145, 55), QColor(20, 180, 40));
        QCOMPARE(image.pixelColor(5, 5), QColor(250, 250, 240));
        // The stroke (width 4) on the ellipse's left edge at x = 100.
        QVERIFY(image.pixelColor(100, 55).red() < 40 && image.pixelColor(100, 55).green() < 40);
        // Group: blue square with a hole showing the background; no yellow anywhere.
        QCOMPARE(image.pixelColor(25, 115), QColor(30, 40, 220));
        QCOMPARE(image.pixelColor(60, 150), QColor(250, 250, 240));
        // Radial gradient: white centre (the pixel centre sits 0.7 px off a 40 px radius).
        QVERIFY2(near(image.pixelColor(240, 60), Qt::white, 5),
                 qPrintable(image.pixelColor(240, 60).name(QColor::HexArgb)));

        const QImage doubled = composite(&container, 2.0);
        QCOMPARE(doubled.size(), QSize(600, 400));
        // Twice the scale puts the artboard point (50, 40) at pixel (100, 80).
        QCOMPARE(doubled.pixelColor(100, 80), QColor(220, 20, 30));

        // A part of the artboard, transparent background.
        ECCompositor compositor(&container);
        const QImage part = compositor
                                .compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                                    {}, QRectF(100, 20, 90, 70), true, QColor(), 1.0)
                                .createCGImageRef();
        QCOMPARE(part.size(), QSize(90, 70));
        // The corner of the requested part becomes the picture's origin, so (45, 35) here is (145,
        // 55) on the artboard. The pixel at (1, 1) is outside the ellipse and shows that an
        // invalid colour leaves the background transparent.
        QCOMPARE(part.pixelColor(45, 35), QColor(20, 180, 40));
        QCOMPARE(part.pixelColor(1, 1).alpha(), 0);
        // Only some objects.
        const QImage only = compositor
                                .compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                                    { container.objects().at(0) }, QRectF(), true, QColor(), 1.0)
                                .createCGImageRef();
        // Naming some objects limits what is drawn, not the size of the picture: the rectangle
        // stays at (50, 40), and the place of the ellipse is empty.
        QCOMPARE(only.pixelColor(50, 40), QColor(220, 20, 30));
        QCOMPARE(only.pixelColor(145, 55).alpha(), 0);
        // A scale that cannot give a usable picture yields a null image. This holds for 0 and also
        // for 1e6, which would ask for 300 million pixels across.
        QVERIFY(compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 0)
                    .isNull());
        QVERIFY(
            compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 1e6)
                .isNull());
    }

    // An object smaller than a pixel leaves about the colour its full drawing leaves, on the
    // pixels it falls on, however it is drawn (within what antialiasing of hairline strokes
    // leaves to chance).
    void objectsSmallerThanAPixelKeepTheirColour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("fill inside a pixel")
            << "ECRectObject" << QRectF(2.2, 2.3, 0.5, 0.4) << QColor(220, 20, 30) << 0.0 << 1.0 << 1.0;
        // Spans x 2.7 to 3.5 and y 2.6 to 3.3, so it crosses a pixel border in both directions.
        QTest::newRow("triangle across four pixels")
            << "ECTriangleObject" << QRectF(2.7, 2.6, 0.8, 0.7) << QColor(20, 160, 40) << 0.0 << 1.0 << 1.0;
        QTest::newRow("stroked ellipse at half opacity")
            << "ECEllipseObject" << QRectF(1.6, 3.1, 0.6, 0.6) << QColor(30, 40, 220) << 0.15 << 0.5 << 1.0;
        // An invalid colour means that no fill filter is added at all, unlike the next row, where
        // a fill exists but is fully transparent.
        QTest::newRow("stroke only") << "ECRectObject" << QRectF(3.1, 1.2, 0.7, 0.5) << QColor() << 0.2 << 1.0 << 1.0;
        QTest::newRow("transparent fill")
            << "ECRectObject" << QRectF(2.2, 2.2, 0.6, 0.6) << QColor(0, 0, 0, 0) << 0.0 << 1.0 << 1.0;
        // At 0.02 the 40 × 30 frame shrinks to 0.8 × 0.6 pixels. The object is large in its own
        // coordinates and small only on the picture, so the test for smallness has to take the
        // scale into account.
        QTest::newRow("star at a thumbnail's scale")
            << "ECStarObject" << QRectF(110, 130, 40, 30) << QColor(240, 180, 20) << 2.0 << 1.0 << 0.02;
    }
    void objectsSmallerThanAPixelKeepTheirColour()
    {
        QFETCH(QString, kind);
        QFETCH(QRectF, frame);
        QFETCH(QColor, fill);
        QFETCH(double, strokeWidth);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        ECObjectsContainer container;
        // Dividing by the scale gives 6 × 6 pixels in every row; at 0.02 the container measures
        // 300 × 300.
        container.setSize(QSizeF(6, 6) / scale);
        ECBaseObject* object = ECBaseObject::createObjectOfKind(kind);
        QVERIFY(object);
        object->setFrame(frame);
        object->setOpacity(opacity);
        if (fill.isValid()) {
            auto* f = new ECFillWithColorFilter();
            f->setColor(fill);
            object->addFilter(f);
        }
        if (strokeWidth > 0) {
            auto* s = new ECStrokeFilter();
            s->setColor(QColor(10, 10, 10));
            s->setWidth(strokeWidth);
            object->addFilter(s);
        }
        container.addObject(object);
        const QColor background(250, 250, 240);
        const QImage drawn = composite(&container, scale, background).convertToFormat(QImage::Format_ARGB32);
        // The same object at the same scale and over the same background, but drawn from its path
        // by the renderer.
        const QImage full = drawnInFull(object, drawn.size(), scale, background).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), QSize(6, 6));
        int touched = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y), b = full.pixelColor(x, y);
                // A difference of 16 in a channel is allowed. The message names the pixel and both
                // colours, since the row's name alone does not tell where they part.
                QVERIFY2(near(a, b, 16),
                         qPrintable(QStringLiteral("(%1, %2): %3, in full %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(a.name(QColor::HexArgb), b.name(QColor::HexArgb))));
                touched += a != background ? 1 : 0;
            }
        }
        // Something shows unless nothing can.
        QCOMPARE(touched > 0, fill.alpha() > 0 || strokeWidth > 0);
    }

    // What falls outside the picture is not drawn, also when it is a member of a group that
    // shows; what falls inside is drawn once.
    // A small path's outline is made again when drawn, not kept with the compositor; a large
    // path's and other kinds' are kept. Either way the drawing is the objects' own, and a
    // stroke turned into a path finds its outline.
    void smallPathOutlinesAreMadeAgainNotKept()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(200, 100));
        // The frame is left empty because the path set below brings its own extent. The stroke of
        // 3 is the last filter, which is the one converted further down.
        auto* small = qobject_cast<ECPathObject*>(shape("ECPathObject", QRectF(), QColor(30, 120, 200), 3));
        QPainterPath triangle;
        triangle.moveTo(10, 10);
        triangle.lineTo(90, 10);
        triangle.lineTo(50, 90);
        triangle.closeSubpath();
        small->setPathFromPainterPath(triangle);
        // Teeth of a saw, more points than a path is copied for.
        auto* large = qobject_cast<ECPathObject*>(shape("ECPathObject", QRectF(), QColor(200, 60, 30), 1));
        QPainterPath saw;
        saw.moveTo(110, 90);
        // Adds 1201 points that alternate between y 30 and y 20, which is what makes this path a
        // large one.
        for (int i = 0; i <= 1200; ++i)
            saw.lineTo(110 + i * 80.0 / 1200, i % 2 ? 20 : 30);
        saw.lineTo(190, 90);
        saw.closeSubpath();
        large->setPathFromPainterPath(saw);
        ECBaseObject* rect = shape("ECRectObject", QRectF(60, 40, 70, 40), QColor(40, 160, 60));
        // The half transparent rectangle overlaps the triangle on its left and the saw on its
        // right, so errors in order or blending would show in the comparison.
        rect->setOpacity(0.5);
        for (ECBaseObject* object : { static_cast<ECBaseObject*>(small), static_cast<ECBaseObject*>(large), rect })
            container.addObject(object);

        ECCompositor compositor(&container);
        // Nothing has been drawn yet, and the questions about outlines and bounds below need the
        // representations to exist.
        compositor.rebuildAndRenderObjectRepresentationsSynchronously();
        QVERIFY(!compositor.currentOutlineOfObject(small));
        QVERIFY(compositor.currentOutlineOfObject(large));
        QVERIFY(compositor.currentOutlineOfObject(rect));
        // Although the outline is not kept, the bounds still have to be known and must equal what
        // the renderer works out from the object itself.
        QCOMPARE(compositor.drawingBoundsOfObject(small),
                 ECObjectRenderer::drawingBounds(small, ECObjectRenderer::Options()));

        // Gives both drawings the same canvas, background and antialiasing, which is what allows
        // them to be compared pixel for pixel.
        const auto picture = [&](const std::function<void(QPainter*)>& draw) {
            QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            draw(&painter);
            return image;
        };
        const QImage drawn = picture([&](QPainter* painter) {
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), painter, false, 1.0);
        });
        const QImage alone = picture([&](QPainter* painter) {
            for (ECBaseObject* object : container.objects())
                ECObjectRenderer::drawObject(painter, object, ECObjectRenderer::Options());
        });
        // Equality is exact here: drawing through the compositor must leave the same pixels as
        // drawing the objects one after another from back to front.
        QCOMPARE(drawn, alone);
        // Shows that the two equal pictures are not both blank. At y 30 the triangle reaches from
        // x 20 to 80, and the rectangle starts only at x 60, so the plain fill is seen.
        QCOMPARE(drawn.pixelColor(50, 30), QColor(30, 120, 200));

        auto* stroke = qobject_cast<ECStrokeFilter*>(small->filters().last());
        // The compositor holds no outline for this path, so the conversion must obtain one in
        // another way and still succeed.
        QVERIFY(stroke->convertToPathObjectUsingCompositor(&compositor, nullptr));
        QCOMPARE(container.objects().size(), 4);
        // The new path object sits at index 1, directly in front of the triangle it came from.
        const QRectF strokeBounds = container.objects().at(1)->transformedBoundingRect();
        // The stroke's outline has to surround the triangle with a small margin. Half the width is
        // 1.5, and even a mitred join at the lower tip would reach only about 3.4 beyond it, so 5
        // is a sufficient limit.
        QVERIFY2(strokeBounds.adjusted(-1, -1, 1, 1).contains(triangle.boundingRect())
                     && triangle.boundingRect().adjusted(-5, -5, 5, 5).contains(strokeBounds),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(strokeBounds.x())
                                .arg(strokeBounds.y())
                                .arg(strokeBounds.width())
                                .arg(strokeBounds.height())));
        compositor.teardown();
    }

    void objectsOutsideThePictureAreNotDrawn()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(100, 100));
        const auto counted = [](const QRectF& frame, CountingStroke** stroke) {
            ECBaseObject* object = shape("ECRectObject", frame, QColor(200, 30, 30));
            *stroke = new CountingStroke();
            (*stroke)->setColor(QColor(200, 30, 30));
            (*stroke)->setWidth(1);
            object->addFilter(*stroke);
            return object;
        };
        // These pointers let the test read the counts after the objects have gone into the group
        // and the container.
        CountingStroke *inside = nullptr, *memberOutside = nullptr, *beyond = nullptr, *edge = nullptr;
        auto* group = new ECGroupObject();
        group->addSubObject(counted(QRectF(10, 10, 20, 20), &inside));
        // This member stretches the group's frame to (180, 170), yet the group still overlaps the
        // 100 × 100 picture. Skipping whole groups is therefore not enough; the members have to be
        // looked at one by one.
        group->addSubObject(counted(QRectF(160, 150, 20, 20), &memberOutside));
        group->updateFrameFromSubObjects();
        container.addObject(group);
        container.addObject(counted(QRectF(-50, 40, 20, 20), &beyond));
        // Its antialiased edge reaches into the picture.
        container.addObject(counted(QRectF(99.5, 40, 20, 20), &edge));

        const QImage image = composite(&container, 1.0, Qt::white);
        QCOMPARE(image.pixelColor(20, 20), QColor(200, 30, 30));
        // The frame starts at 99.5 and the stroke adds half a unit, so the object covers the last
        // column only just. Leaving it out because it lies mostly outside would lose that column.
        QVERIFY(image.pixelColor(99, 50) != QColor(Qt::white));
        QCOMPARE(inside->draws, 1);
        QCOMPARE(memberOutside->draws, 0);
        QCOMPARE(beyond->draws, 0);
        QCOMPARE(edge->draws, 1);

        // Drawn into a painter of the caller's, as a thumbnail is.
        QImage picture(50, 50, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.scale(0.5, 0.5);
            // The painter already scales by a half, and the same 0.5 is passed as the drawing
            // scale. The inner block ends the painter before the picture is read.
            ECCompositor compositor(&container);
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), &painter, false,
                                                                     0.5);
            compositor.teardown();
        }
        QCOMPARE(picture.pixelColor(10, 10), QColor(200, 30, 30));
        // The counts carry on from the composite above, so 2 means one more drawing.
        QCOMPARE(inside->draws, 2);
        QCOMPARE(memberOutside->draws, 0);
        QCOMPARE(beyond->draws, 0);
    }

    // Later composites redraw only what changed; they must equal a fresh render.
    void incrementalCompositeEqualsAFreshOne_data()
    {
        // The numbers are the cases of the switch in the test; 7 has no case and leaves everything
        // as it is.
        QTest::addColumn<int>("change");
        QTest::newRow("move") << 0;
        QTest::newRow("recolour a fill") << 1;
        QTest::newRow("hide") << 2;
        QTest::newRow("widen a stroke") << 3;
        QTest::newRow("move a group member") << 4;
        QTest::newRow("remove") << 5;
        QTest::newRow("reorder") << 6;
        QTest::newRow("nothing") << 7;
    }
    void incrementalCompositeEqualsAFreshOne()
    {
        QFETCH(int, change);
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = makeArtboard(document->primaryObjectsContainer());
        // This one compositor lives through both drawings, so the second can build on what it kept
        // from the first. A new one for each drawing would leave nothing to test.
        ECCompositor compositor(container);
        auto draw = [&] {
            return compositor
                .compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, Qt::white, 1.5)
                .createCGImageRef();
        };
        const QImage before = draw();
        // The ellipse carries both a fill and a stroke, which the cases for colour and width rely
        // on.
        ECBaseObject* ellipse = container->objects().at(1);
        switch (change) {
        case 0:
            ellipse->moveByDelta(QPointF(-37.3, 21.7));
            break;
        case 1:
            qobject_cast<ECFillWithColorFilter*>(ellipse->filters().first())->setColor(QColor(1, 2, 3));
            break;
        case 2:
            ellipse->setEnabled(false);
            break;
        case 3:
            qobject_cast<ECStrokeFilter*>(ellipse->filters().last())->setWidth(15);
            break;
        case 4:
            // Index 3 is the group and its member 1 is the hole. Moving it from x 40 to 60 keeps
            // it within the blue square, so the change has to be noticed from inside the group.
            qobject_cast<ECGroupObject*>(container->objects().at(3))->subObjects().at(1)->moveByDelta(QPointF(20, 0));
            break;
        case 5:
            container->removeObject(ellipse);
            break;
        case 6:
            container->reorderObject(ellipse, 0);
            break;
        default:
            break;
        }
        const QImage after = draw();
        // Uses the same scale and the default white background, as draw does; only the kept state
        // differs between the two.
        const QImage fresh = composite(container, 1.5);
        QCOMPARE(after, fresh);
        // Makes sure that the change was visible at all, since otherwise the equality with the
        // fresh picture would prove little.
        if (change != 7 && change != 6) // the ellipse overlaps nothing: reordering shows no change
            QVERIFY(after != before);
    }

    void samePixelsOnTheMainThreadAndOnWorkers()
    {
        // This container belongs to no document, unlike the one in
        // liveDocumentObjectsAreNotRenderedOffTheMainThread, whose objects are refused on other
        // threads.
        ECObjectsContainer original;
        makeArtboard(&original);
        // A 300 × 200 artboard fitted into 256 × 256 becomes 256 × 170.67 points, and twice that
        // in pixels: 512 × 341.33. Hence the two heights accepted below.
        const QImage reference
            = ECCompositor::imageFromObjectsContainer(&original, QSizeF(256, 256), 2.0, true, false).createCGImageRef();
        QVERIFY(!reference.isNull());
        QCOMPARE(reference.width(), 512);
        QVERIFY(reference.height() == 341 || reference.height() == 342);

        // Each worker renders its own copy, at the same time, with both class methods.
        QList<ECObjectsContainer*> copies;
        // One copy for each worker, so no object is touched by two threads at once.
        for (int i = 0; i < 4; ++i)
            copies.append(original.copy());
        QList<QFuture<QImage>> futures;
        for (ECObjectsContainer* copy : copies) {
            futures.append(QtConcurrent::run([copy] {
                return ECCompositor::imageFromObjectsContainer(copy, QSizeF(256, 256), 2.0, true, false)
                    .createCGImageRef();
            }));
        }
        QList<QFuture<QImage>> objectFutures;
        // Rendered on the main thread while the workers started above may still be busy, which
        // adds to the overlap the test is after.
        const QImage objectReference
            = ECCompositor::imageFromObject(original.objects().at(3), QSizeF(64, 64), 1.0, false, false)
                  .createCGImageRef();
        for (ECObjectsContainer* copy : copies) {
            objectFutures.append(QtConcurrent::run([copy] {
                return ECCompositor::imageFromObject(copy->objects().at(3), QSizeF(64, 64), 1.0, false, false)
                    .createCGImageRef();
            }));
        }
        // result() waits for its worker, so after both loops no thread uses the copies and they
        // can be deleted.
        for (auto& f : futures)
            QCOMPARE(f.result(), reference);
        for (auto& f : objectFutures)
            QCOMPARE(f.result(), objectReference);
        qDeleteAll(copies);
    }

    // Objects of an open document may change on the main thread at any moment, so rendering them
    // is refused elsewhere with a null image. The first check shows that the same call works on
    // the main thread, so the refusal comes from the thread and not from the arguments.
    void liveDocumentObjectsAreNotRenderedOffTheMainThread()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = makeArtboard(document->primaryObjectsContainer());
        QVERIFY(!ECCompositor::imageFromObjectsContainer(container, QSizeF(64, 64), 1.0, true, false).isNull());
        // A thread of its own: a waited-for pool task may run on the waiting thread.
        bool refused = false;
        std::unique_ptr<QThread> worker(QThread::create([container, &refused] {
            refused = ECCompositor::imageFromObjectsContainer(container, QSizeF(64, 64), 1.0, true, false).isNull()
                && ECCompositor::imageFromObject(container->objects().first(), QSizeF(64, 64), 1.0, true, false)
                       .isNull();
        }));
        worker->start();
        // wait() also orders the memory access: refused is written by the worker and must not be
        // read before the thread has ended.
        QVERIFY(worker->wait(30000));
        QVERIFY(refused);
        // A compositor may be torn down on another thread.
        auto* compositor = new ECCompositor(container);
        // Draws once so that the compositor has something to release when it is torn down on the
        // pool thread.
        compositor->compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 1.0);
        QtConcurrent::run([compositor] { compositor->teardown(); }).waitForFinished();
        // After teardown a compositor answers with a null image instead of drawing. The object
        // itself still exists and has to be deleted separately.
        QVERIFY(
            compositor->compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 1.0)
                .isNull());
        delete compositor;
    }

    void thumbnailsFitAndFallBack()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(400, 100));
        // Has no filters on purpose, so that the colour used in their absence can be seen.
        ECBaseObject* bare = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        bare->setFrame(QRectF(0, 0, 200, 100));
        container.addObject(bare);
        const QImage fitted = ECCompositor::imageFromObject(bare, QSizeF(50, 50), 2.0, false, false).createCGImageRef();
        // A frame of 200 × 100 fits into 50 × 50 as 50 × 25 points, and the scale of 2 makes that
        // 100 × 50 pixels with a device pixel ratio of 2.
        QCOMPARE(fitted.size(), QSize(100, 50));
        QCOMPARE(fitted.devicePixelRatio(), 2.0);
        const QImage artboard = ECCompositor::imageFromObjectsContainer(&container, QSizeF(100, 100), 1.0, true, false)
                                    .createCGImageRef();
        QCOMPARE(artboard.size(), QSize(100, 25));
        // The 400 × 100 artboard is reduced to a quarter, so x 90 stands for 360, to the right of
        // the rectangle's end at 200. The pixel shows the background alone: white here,
        // transparent when the background is turned off below.
        QCOMPARE(artboard.pixelColor(90, 12), QColor(Qt::white));
        const QImage transparent
            = ECCompositor::imageFromObjectsContainer(&container, QSizeF(100, 100), 1.0, false, false)
                  .createCGImageRef();
        QCOMPARE(transparent.pixelColor(90, 12).alpha(), 0);
        // The fallback colour replaces the plain grey of an object without filters.
        const QImage plain = ECCompositor::imageFromObject(bare, QSizeF(50, 50), 1.0, false, false).createCGImageRef();
        const QImage fallback
            = ECCompositor::imageFromObject(bare, QSizeF(50, 50), 1.0, false, true).createCGImageRef();
        QVERIFY(plain.pixelColor(25, 12) != fallback.pixelColor(25, 12));
        // A null object or a box without width gives a null image.
        QVERIFY(ECCompositor::imageFromObject(nullptr, QSizeF(50, 50), 1.0, false, false).isNull());
        QVERIFY(ECCompositor::imageFromObject(bare, QSizeF(0, 50), 1.0, false, false).isNull());
    }

    // Kinds that show content of their own (an image's pixels) keep it under the fallback
    // colour, which only stands in for the plain fill of shapes.
    void imagesKeepTheirPixelsUnderTheFallbackColour_data()
    {
        QTest::addColumn<bool>("useFallback");
        QTest::newRow("no fallback") << false;
        QTest::newRow("fallback") << true;
    }
    void imagesKeepTheirPixelsUnderTheFallbackColour()
    {
        QFETCH(bool, useFallback);
        ECObjectsContainer container;
        container.setSize(QSizeF(200, 200));
        auto* image = new ECImageObject(&container);
        QImage pixels(40, 20, QImage::Format_ARGB32);
        pixels.fill(QColor(220, 20, 20));
        // The temporary painter ends with this statement, so the pixels are complete before they
        // are handed to the object. The left half is red and the right half green, which also
        // reveals a mirrored or shifted image.
        QPainter(&pixels).fillRect(QRect(20, 0, 20, 20), QColor(20, 200, 40));
        image->setImageRef(pixels);
        // 100 × 50 has the proportions of the 40 × 20 pixels, so the border between the colours
        // stays in the middle, at x 50.
        image->setFrame(QRectF(10, 10, 100, 50));
        container.addObject(image);
        const QImage rendered
            = ECCompositor::imageFromObject(image, QSizeF(100, 50), 1.0, false, useFallback).createCGImageRef();
        QCOMPARE(rendered.size(), QSize(100, 50));
        QCOMPARE(rendered.pixelColor(25, 25), QColor(220, 20, 20));
        QCOMPARE(rendered.pixelColor(75, 25), QColor(20, 200, 40));
    }

    void renderingModes()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(100, 100));
        // The fraction puts the edges at 10.4 and 60.4, between pixel borders. With ordinary
        // antialiasing they would leave partly covered pixels, which is what the pixel aligned
        // mode has to avoid.
        container.addObject(shape("ECRectObject", QRectF(10.4, 10.4, 50, 50), QColor(200, 0, 0)));
        ECCompositor compositor(&container);
        compositor.setRenderingMode(ECCompositor::RenderingModeWireframe);
        QImage image
            = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 1.0)
                  .createCGImageRef();
        QCOMPARE(image.pixelColor(35, 35).alpha(), 0); // no fill
        // Counts the pixels with any cover along row 35, which cuts the left and the right edge.
        // From one to three pixels for each thin line gives 2 to 6.
        int dark = 0;
        for (int x = 0; x < 100; ++x)
            dark += image.pixelColor(x, 35).alpha() > 0 ? 1 : 0;
        QVERIFY2(dark >= 2 && dark <= 6, qPrintable(QString::number(dark))); // two thin edges
        // The compositor is the same one, so the change of mode must make it draw anew instead of
        // showing the wireframe again.
        compositor.setRenderingMode(ECCompositor::RenderingModePixelAligned);
        image
            = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), 1.0)
                  .createCGImageRef();
        // Every pixel is fully in or fully out.
        for (int x = 0; x < 100; ++x) {
            const int alpha = image.pixelColor(x, 35).alpha();
            QVERIFY2(alpha == 0 || alpha == 255, qPrintable(QString::number(alpha)));
        }
    }

    void booleanOutlinesAgreeWithPainterPaths_data()
    {
        QTest::addColumn<QString>("backKind");
        QTest::addColumn<QRectF>("backFrame");
        QTest::addColumn<QString>("frontKind");
        QTest::addColumn<QRectF>("frontFrame");
        QTest::addColumn<int>("mode");
        const QString rect = QStringLiteral("ECRectObject"), ellipse = QStringLiteral("ECEllipseObject");
        // Four arrangements in four modes make 16 rows. The index into the list of names is the
        // mode itself, so the names have to stay in that order.
        for (int mode : { 0, 1, 2, 3 }) {
            const QString m = QStringList { QStringLiteral("add"), QStringLiteral("subtract"),
                                            QStringLiteral("intersect"), QStringLiteral("exclude") }
                                  .at(mode);
            QTest::addRow("rect-rect overlapping %s", qPrintable(m))
                << rect << QRectF(0, 0, 100, 80) << rect << QRectF(50, 40, 100, 80) << mode;
            QTest::addRow("rect-ellipse inside %s", qPrintable(m))
                << rect << QRectF(0, 0, 100, 100) << ellipse << QRectF(20, 20, 60, 60) << mode;
            QTest::addRow("ellipse-ellipse crossing %s", qPrintable(m))
                << ellipse << QRectF(0, 0, 100, 100) << ellipse << QRectF(60, 10, 80, 80) << mode;
            QTest::addRow("rect-rect disjoint %s", qPrintable(m))
                << rect << QRectF(0, 0, 40, 40) << rect << QRectF(100, 100, 40, 40) << mode;
        }
    }
    // Compares three ways to the combined outline, namely the renderer's, the group's own and the
    // compositor's planes, with the path operations of QPainterPath.
    void booleanOutlinesAgreeWithPainterPaths()
    {
        QFETCH(QString, backKind);
        QFETCH(QRectF, backFrame);
        QFETCH(QString, frontKind);
        QFETCH(QRectF, frontFrame);
        QFETCH(int, mode);
        ECGroupObject group;
        ECBaseObject* back = ECBaseObject::createObjectOfKind(backKind);
        // Both frames are moved by the same amount, so their relation stays as in the row. The
        // farthest corner is then at 180, well inside the 220 × 220 square that is sampled.
        back->setFrame(backFrame.translated(30, 30));
        ECBaseObject* front = ECBaseObject::createObjectOfKind(frontKind);
        front->setFrame(frontFrame.translated(30, 30));
        group.addSubObject(back);
        group.addSubObject(front);
        front->setEnclosingGroupObjectCombineMode(mode);
        group.updateFrameFromSubObjects();

        // The members' transforms put both outlines into the coordinates in which the combined
        // results are compared.
        const QPainterPath a = back->transform().map(back->outlinePath());
        const QPainterPath b = front->transform().map(front->outlinePath());
        QPainterPath expected;
        switch (mode) {
        case 0:
            expected = a.united(b);
            break;
        case 1:
            expected = a.subtracted(b);
            break;
        case 2:
            expected = a.intersected(b);
            break;
        default:
            // Excluding keeps what belongs to exactly one of the two shapes: the union without the
            // intersection.
            expected = a.united(b).subtracted(a.intersected(b));
            break;
        }
        // The combined outline comes in the group's own coordinates, as outlinePath() does, so
        // both go through the group's transform before the comparison.
        const QPainterPath combined = group.transform().map(ECObjectRenderer::combinedOutlineOfGroup(&group, {}));
        const QPainterPath model = group.transform().map(group.outlinePath());
        QCOMPARE(differingSamples(combined, expected, QRectF(0, 0, 220, 220)), 0);
        if (mode != 0) // a plain group's model outline lists its members side by side
            QCOMPARE(differingSamples(model, expected, QRectF(0, 0, 220, 220)), 0);
        // The samples are 2 units apart and could miss a thin leftover, so the result of two
        // disjoint shapes must have an empty extent too.
        if (mode == 2 && !backFrame.intersects(frontFrame))
            QVERIFY(combined.boundingRect().isEmpty());

        // The compositor's planes combine to the same outline.
        ECObjectsContainer container;
        container.setSize(QSizeF(250, 250));
        // The group lives on the stack, so the container is given a copy made for it.
        ECGroupObject* copy = qobject_cast<ECGroupObject*>(group.copy());
        container.addObject(copy);
        ECCompositor compositor(&container);
        compositor.rebuildAndRenderObjectRepresentationsSynchronously();
        const ECObjectRepresentation* rep = compositor.findObjectRepresentationForObject(copy);
        QVERIFY(rep);
        const auto descriptor = ECCompositor::combinePlanesInPathDescriptor(
            rep->allOrderedPlanesAndSubPlanesMatchingTypeFlags(0, true, false), false, true, true, false, 1.0);
        QVERIFY(descriptor);
        // This path is already in the container's coordinates, so it is compared without the
        // group's transform.
        QCOMPARE(differingSamples(descriptor->pathRef, expected, QRectF(0, 0, 220, 220)), 0);
    }

    void pdfKeepsVectors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ECObjectsContainer container;
        makeArtboard(&container);
        const QString pdf = dir.filePath(QStringLiteral("artboard.pdf"));
        {
            QPdfWriter writer(pdf);
            // At 72 dots per inch one unit of the painter is one point, so the artboard is drawn
            // without scaling on a page of its own size.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(container.size(), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            ECCompositor compositor(&container);
            // The block has to end before the tools run: destroying the painter and the writer
            // completes the PDF.
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, container.backgroundColor(),
                                                                     &painter, true, 2.0);
        }
        QProcess images;
        images.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        QVERIFY(images.waitForFinished(30000));
        QCOMPARE(images.exitCode(), 0);
        const QStringList lines
            = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // the two header lines, no image
        QProcess raster;
        // Rasterised at 72 dots per inch, a point becomes a pixel and the probes of makeArtboard
        // apply again. With -singlefile the output is page.png, without a page number in its name.
        raster.start(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page")) });
        QVERIFY(raster.waitForFinished(30000));
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QCOMPARE(page.size(), QSize(300, 200));
        // Checks that the page shows the right shapes, since a PDF without images could just as
        // well be empty.
        QVERIFY(near(page.pixelColor(50, 40), QColor(220, 20, 30), 3));
        QVERIFY(near(page.pixelColor(60, 150), QColor(250, 250, 240), 3));
        QVERIFY(near(page.pixelColor(25, 115), QColor(30, 40, 220), 3));
    }

    // A context over a painter the caller owns: refused when it cannot draw, draws in the
    // painter's own coordinates, leaves its state as found, and honours the exit barrier.
    void externalContextDrawsIntoTheCallersPainter()
    {
        ECObjectsContainer container;
        makeArtboard(&container);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QVERIFY(!ECDrawingContext::newDrawingContextForPainter(nullptr, 300, 200, 1));
        // This painter was never begun on a device, so it is not active and cannot draw.
        QPainter idle;
        QVERIFY(!ECDrawingContext::newDrawingContextForPainter(&idle, 300, 200, 1));

        QPainter painter(&image);
        // The size must be a number and greater than zero in both directions.
        QVERIFY(!ECDrawingContext::newDrawingContextForPainter(&painter, qQNaN(), 200, 1));
        QVERIFY(!ECDrawingContext::newDrawingContextForPainter(&painter, 300, 0, 1));
        // The drawing has to land relative to this offset and be multiplied by this opacity. Both
        // are compared again afterwards to see that the compositor put them back.
        painter.translate(50, 60);
        painter.setOpacity(0.9);
        const QTransform before = painter.transform();
        auto context = ECDrawingContext::newDrawingContextForPainter(&painter, 300, 200, 2);
        QVERIFY(context);
        QVERIFY(!context->isVectorContext());
        ECCompositor compositor(&container);
        compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), context.get());
        QCOMPARE(painter.transform(), before);
        QCOMPARE(painter.opacity(), 0.9);
        // The calls in progress are counted, and a count left above 0 would mean that a drawing
        // began and was never reported as finished.
        QCOMPARE(ECDrawingContextProvider::runningDrawingCallsCount(), 0);

        // The barrier holds for the whole process, not just this context, so it must be lifted
        // below before anything else can draw.
        ECDrawingContextProvider::preventAnybodyFromExecutingDrawingCallsFromThisPointForward();
        // The second red rectangle would be centred on (100, 200), where the first copy has the
        // hole of its group and the picture is white.
        painter.translate(0, 100); // a second copy lower down, refused
        compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), context.get());
        ECDrawingContextProvider::resetForTesting();
        context->teardown();
        // The barrier is gone by now, so this call is refused only because the context was torn
        // down.
        compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, QColor(), context.get());
        // Ends the painter before the pixels are read. At opacity 0.9 over white the red (220, 20,
        // 30) becomes about (224, 44, 52): 220 × 0.9 + 255 × 0.1 = 223.5.
        painter.end();

        // The red rectangle at its place in the translated frame, at the painter's opacity.
        QVERIFY(near(image.pixelColor(50 + 50, 60 + 40), QColor(224, 44, 52), 3));
        QVERIFY(near(image.pixelColor(10, 10), Qt::white, 0));
        // The refused drawings left nothing: no second red rectangle 100 points lower.
        QVERIFY(!near(image.pixelColor(50 + 50, 160 + 40), QColor(224, 44, 52), 40));
    }

    // Printers are vector devices: a shapes-only artboard printed to a PDF file holds no
    // raster image and shows the shapes where they belong.
    void printerOutputKeepsVectors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ECObjectsContainer container;
        makeArtboard(&container);
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(container.size(), QPageSize::Point));
            printer.setPageMargins(QMarginsF(), QPageLayout::Point);
            // Puts the origin at the corner of the sheet rather than of the printable area, so the
            // shapes are not shifted.
            printer.setFullPage(true);
            QPainter painter(&printer);
            QVERIFY(painter.isActive());
            // The printer counts in its own dots, so points have to be scaled up: at 1200 dots per
            // inch by 16.7. The context below is then given the artboard's size in points.
            painter.scale(printer.resolution() / 72.0, printer.resolution() / 72.0);
            auto context = ECDrawingContext::newDrawingContextForPainter(&painter, container.size().width(),
                                                                         container.size().height(), 2);
            // The context must recognise the printer as a vector device; the absence of images
            // checked below depends on it.
            QVERIFY(context && context->isVectorContext());
            ECCompositor compositor(&container);
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, container.backgroundColor(),
                                                                     context.get());
        }
        QProcess images;
        images.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        QVERIFY(images.waitForFinished(30000));
        QCOMPARE(images.exitCode(), 0);
        // pdfimages prints two header lines even when it lists nothing, so 2 lines mean no image.
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(),
                 2);
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page")) });
        QVERIFY(raster.waitForFinished(30000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QCOMPARE(page.size(), QSize(300, 200));
        QVERIFY(near(page.pixelColor(50, 40), QColor(220, 20, 30), 3));
        QVERIFY(near(page.pixelColor(60, 150), QColor(250, 250, 240), 3));
        QVERIFY(near(page.pixelColor(25, 115), QColor(30, 40, 220), 3));
        QVERIFY(near(page.pixelColor(145, 55), QColor(20, 180, 40), 3));
    }

    void svgKeepsVectors()
    {
        QTemporaryDir dir;
        ECObjectsContainer container;
        makeArtboard(&container);
        const QString svg = dir.filePath(QStringLiteral("artboard.svg"));
        {
            QSvgGenerator generator;
            generator.setFileName(svg);
            generator.setSize(container.size().toSize());
            // The view box equals the artboard, so the coordinates in the SVG are those of the
            // artboard whatever size it is shown at.
            generator.setViewBox(QRectF(QPointF(), container.size()));
            QPainter painter(&generator);
            ECCompositor compositor(&container);
            // As with the PDF, the generator and its painter must be gone before the file is read.
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, container.backgroundColor(),
                                                                     &painter, true, 2.0);
        }
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Shapes have to appear as path elements, and an image element would mean that something
        // was rasterised.
        QVERIFY(text.contains("<path"));
        QVERIFY(!text.contains("<image"));
        QProcess convert;
        // Rendering by another program shows that the file holds valid SVG and that the colours
        // are in their places, which a search in the text cannot tell.
        convert.start(QStringLiteral("rsvg-convert"),
                      { QStringLiteral("-w"), QStringLiteral("300"), QStringLiteral("-h"), QStringLiteral("200"),
                        QStringLiteral("-o"), dir.filePath(QStringLiteral("svg.png")), svg });
        QVERIFY(convert.waitForFinished(30000));
        QCOMPARE(convert.exitCode(), 0);
        const QImage page(dir.filePath(QStringLiteral("svg.png")));
        QCOMPARE(page.size(), QSize(300, 200));
        QVERIFY(near(page.pixelColor(50, 40), QColor(220, 20, 30), 3));
        QVERIFY(near(page.pixelColor(60, 150), QColor(250, 250, 240), 3));
    }
};

// The classes with Q_OBJECT are declared in this source file and not in a header, so the moc
// output has to be included after them.
QTEST_MAIN(TestCompositor)
#include "tst_compositor.moc"
