// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/HostileFixtures.h"
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/export/ECExportRendering.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// The macro must expand to a plain string literal, because it is joined with "/svg" at compile
// time. Tests append a slash and a file name to the result.
const QString fixtures = QStringLiteral(EMBLARA_FIXTURES_DIR "/svg");

// Takes ownership of the raw pointer the factory returns. Tests hold the container inside as a
// bare pointer, so the returned document has to stay in scope for as long as that container or its
// objects are used.
std::unique_ptr<ECDocument> newDocument()
{
    return std::unique_ptr<ECDocument>(ECDocument::configuredDocumentWithEmptyObjectsContainer());
}

// Keeps the order of the given list and any duplicates, so comparing two results checks how
// objects are stacked as well as what kinds they are.
QStringList classNames(const QList<ECBaseObject*>& objects)
{
    QStringList names;
    for (const ECBaseObject* object : objects)
        names.append(object->className());
    return names;
}

// Searches groups at any depth and returns the first object whose user name matches, or null when
// there is none. The importer is expected to carry an SVG id over as the user name, so a null
// answer also serves to prove that an element was left out.
ECBaseObject* named(ECObjectsContainer* container, const QString& name)
{
    for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
        if (object->userName() == name)
            return object;
    return nullptr;
}

// Compares the four edges instead of position and size, so an error in width shows up in the right
// edge. With the default tolerance, a left edge at 10.005 matches 10, while one at 10.02 does not.
bool near(const QRectF& a, const QRectF& b, double tolerance = 0.01)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// Imports the file, renders it through the compositor and compares with rsvg-convert's
// rendering (or with `keptReference`, where rsvg-convert 2.54 draws the case wrongly): the
// mean difference per channel must stay under tolerance.
void compareWithRsvg(const QString& path, const QString& name, double tolerance, const QString& keptReference = {})
{
    // The QtTest macros return from this helper alone, not from the test that called it. Both
    // callers therefore make it their last statement; code placed after the call would still run
    // following a failure or a skip.
    auto document = newDocument();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    ECSVGImporter importer(QUrl::fromLocalFile(path), container);
    // An Error converts to true when something went wrong, so the negation asserts success. The
    // same form is used throughout these tests.
    QVERIFY(!importer.import());
    // The size has to be read after the import, because importing into an empty artboard gives it
    // the drawing's own size.
    const QSize size = container->size().toSize();
    QImage reference;
    if (keptReference.isEmpty()) {
        // The reference is requested at exactly our pixel size, since the comparison below goes
        // pixel by pixel and does no scaling.
        QProcess rsvg;
        rsvg.start(QStringLiteral("rsvg-convert"),
                   { QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
                     QString::number(size.height()), path });
        // Waiting also fails when the program could not be started, so a machine without the tool
        // skips the case instead of failing it. A non-zero exit code is treated the same way.
        if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0)
            QSKIP("rsvg-convert is not available");
        reference = QImage::fromData(rsvg.readAllStandardOutput(), "PNG")
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // A kept reference bypasses the external program, so these cases run even where it is not
        // installed. A path that cannot be loaded gives a null image, which fails with the path as
        // its message.
        reference = QImage(keptReference).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!reference.isNull(), qPrintable(keptReference));
    }
    // Both images are brought to the premultiplied format, where a fully transparent pixel is zero
    // in its four channels. Without that, colour left behind in invisible pixels could count as a
    // difference.
    const QImage ours = ECCompositor::imageFromObjectsContainer(container, container->size(), 1.0, false, false)
                            .createCGImageRef()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Must come before the loops, which read the reference at coordinates taken from our image's
    // width and height.
    QCOMPARE(ours.size(), reference.size());
    double total = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                + std::abs(qAlpha(a) - qAlpha(b));
        }
    // Four channels per pixel make this a mean on the 0 to 255 scale. For a 300 × 200 image the
    // divisor is 240000, so one pixel that is wrong by 255 in four channels adds 1020 / 240000,
    // about 0.004. The measure judges the whole picture and not single pixels.
    const double difference = total / (4.0 * ours.width() * ours.height());
    // The images are written before the check because a failing QVERIFY2 returns at once. The name
    // becomes part of a file name, so it must not contain a slash.
    if (difference >= tolerance) {
        ours.save(QDir::temp().filePath(QStringLiteral("svgimport-") + name + QStringLiteral(".png")));
        reference.save(QDir::temp().filePath(QStringLiteral("svgimport-") + name + QStringLiteral("-rsvg.png")));
    }
    QVERIFY2(difference < tolerance, qPrintable(QString::number(difference)));
}

} // namespace

// Qt Test runs the private slots as test functions and calls a slot ending in _data first, to fill
// the table from which the slot of the same name is run row by row. The tests build their own
// documents and share nothing but the constant fixture path, so they do not depend on the order in
// which they run.
class TestSVGImporter : public QObject {
    Q_OBJECT

private slots:
    // Imports a drawing from bytes in memory and checks both structure and geometry. Group
    // transforms are expected to be worked into the members' frames: the rectangle at x 0 inside a
    // group moved by 100 must report a frame starting at x 100.
    void shapesBecomeTheirKinds()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='200'>"
                               "<rect id='box' x='10' y='20' width='100' height='50'/>"
                               "<g id='pair' transform='translate(100 0)'>"
                               "  <rect id='round' x='0' y='100' width='40' height='80' rx='10'/>"
                               "  <circle id='dot' cx='150' cy='150' r='20'/>"
                               "</g>"
                               "<ellipse id='turned' cx='50' cy='150' rx='30' ry='10' transform='rotate(90 50 150)'/>"
                               "</svg>";
        // This form of the importer takes the drawing's bytes, while the fixture tests pass a file
        // URL. Either way nothing is added to the container until import() is called.
        ECSVGImporter importer(svg, container);
        const Error error = importer.import();
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        // The fresh container was empty, so it takes the drawing's width and height. An artboard
        // already in use keeps its size, as placingIntoAUsedArtboardCentresOneGroup checks.
        QCOMPARE(container->size(), QSizeF(300, 200));
        QCOMPARE(classNames(container->objects()), QStringList({ "ECRectObject", "ECGroupObject", "ECEllipseObject" }));
        // The importer lists the top-level objects it made, three here; the two members of the
        // group are reached through the group.
        QCOMPARE(importer.importedObjects(), container->objects());

        ECBaseObject* box = named(container, QStringLiteral("box"));
        QVERIFY(box);
        QVERIFY(near(box->frame(), QRectF(10, 20, 100, 50)));
        auto* pair = qobject_cast<ECGroupObject*>(named(container, QStringLiteral("pair")));
        QVERIFY(pair);
        // Members keep the order they have in the drawing, with the circle arriving as an ellipse
        // object.
        QCOMPARE(classNames(pair->subObjects()), QStringList({ "ECRectObject", "ECEllipseObject" }));
        auto* round = qobject_cast<ECRectObject*>(named(container, QStringLiteral("round")));
        QVERIFY(round);
        QVERIFY(near(round->frame(), QRectF(100, 100, 40, 80)));
        QCOMPARE(round->edgeMode(), 1);
        QCOMPARE(round->cornerSize(), 0.5); // 10 of a half side of 20
        // The centre moves from 150 to 250 with the group, so a radius of 20 spans 230 to 270
        // across and 130 to 170 down.
        QVERIFY(near(named(container, QStringLiteral("dot"))->frame(), QRectF(230, 130, 40, 40)));
        // A rotated ellipse keeps its size and turns its frame.
        ECBaseObject* turned = named(container, QStringLiteral("turned"));
        // The scale is the size before rotation, twice the radii: 2 × 30 by 2 × 10.
        QCOMPARE(turned->scale(), QSizeF(60, 20));
        QCOMPARE(turned->rotation(), 90.0);
        // A quarter turn about the centre (50, 150) swaps the sides, giving a box 20 wide and 60
        // tall that starts at (40, 120). The looser tolerance leaves room for a box measured from
        // a curved outline.
        QVERIFY(near(turned->transformedBoundingRect(), QRectF(40, 120, 20, 60), 0.5));
    }

    void fixturesBecomeTheExpectedObjects_data()
    {
        // The kinds column holds class names with their counts, in alphabetical order, because the
        // test builds its side from a sorted map. A new row has to be written in that order to
        // match.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("shapes") << "shapes.svg"
                                << "ECEllipseObject 2, ECPathObject 3, ECRectObject 2";
        QTest::newRow("paths") << "paths.svg"
                               << "ECPathObject 5";
        QTest::newRow("styles") << "styles.svg"
                                << "ECEllipseObject 3, ECGroupObject 2, ECRectObject 4";
        // Rotated and evenly scaled rectangles stay rectangles; skewed ones become paths.
        QTest::newRow("transforms") << "transforms.svg"
                                    << "ECGroupObject 2, ECPathObject 3, ECRectObject 2";
        QTest::newRow("boxes") << "boxes.svg"
                               << "ECEllipseObject 2, ECGroupObject 1, ECRectObject 4";
        // Clipped and masked shapes take the clip into their outline.
        QTest::newRow("clips and masks") << "clipmask.svg"
                                         << "ECGroupObject 1, ECPathObject 4";
        // The gradient stroke is an outline of its own beside its shape.
        QTest::newRow("gradients") << "gradients.svg"
                                   << "ECEllipseObject 1, ECGroupObject 1, ECPathObject 1, ECRectObject 4";
    }
    void fixturesBecomeTheExpectedObjects()
    {
        // Counts the objects of a fixture at any nesting depth, groups included, and compares the
        // tally as one string. That way a mismatch prints the full set of kinds found next to the
        // expected one.
        QFETCH(QString, name);
        QFETCH(QString, kinds);
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + u'/' + name), container);
        QVERIFY(!importer.import());
        // QMap iterates in key order, which makes the joined string independent of the order of
        // the objects in the drawing.
        QMap<QString, int> counts;
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
            ++counts[object->className()];
        QStringList found;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            found.append(it.key() + u' ' + QString::number(it.value()));
        QCOMPARE(found.join(QStringLiteral(", ")), kinds);
    }

    // Each family of features: the objects it becomes, and a few pixels of our rendering
    // against a reference rendering checked by eye and kept beside the fixture.
    void familiesImportAsObjectsAndRender_data()
    {
        // Kinds and filters are sorted tallies such as "ECRectObject 3", and an empty filters
        // string means that no object carries a filter. Probes are pixel positions in the
        // artboard, which equal drawing units because the test renders at a scale of 1.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("filters");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::newRow("patterns") << "patterns.svg"
                                  << "ECRectObject 3"
                                  << "ECFillWithPatternFilter 3, ECStrokeFilter 1"
                                  << QList<QPoint> { { 12, 12 },  { 22, 22 }, { 17, 17 }, { 132, 12 },
                                                     { 147, 27 }, { 30, 85 }, { 35, 85 }, { 50, 85 } };
        // Tiles turned by the pattern's transform stay tiles, turned with the fill.
        QTest::newRow("turned pattern") << "turnedpattern.svg"
                                        << "ECRectObject 1"
                                        << "ECFillWithPatternFilter 1"
                                        << QList<QPoint> { { 5, 5 },   { 27, 30 },  { 48, 30 },  { 55, 60 },
                                                           { 97, 30 }, { 118, 30 }, { 125, 60 }, { 146, 60 } };
        // An embedded PNG, a file clipped to a circle (the clip becomes its mask), a drawing
        // placed as an image (vector: a rectangle and an ellipse in a group), an image
        // that cannot be decoded (an empty frame) and one outside the folder (left out).
        QTest::newRow("images") << "images.svg"
                                << "ECEllipseObject 1, ECGroupObject 1, ECImageObject 2, ECRectObject 2"
                                << "ECFillWithColorFilter 3" << QList<QPoint> { { 40, 40 }, { 150, 40 }, { 125, 15 },
                                                                                { 12, 90 }, { 30, 90 },  { 140, 95 } };
        // paint-order puts the stroke under the fill (its own outline behind the shape); a
        // CSS transform turns about its transform-origin. (The reference is drawn from the
        // same drawing with the transform as an attribute.)
        QTest::newRow("paint order and transform origin")
            << "order.svg"
            << "ECGroupObject 1, ECPathObject 1, ECRectObject 3"
            << "ECFillWithColorFilter 4, ECStrokeFilter 1"
            << QList<QPoint> { { 8, 50 }, { 20, 50 }, { 100, 50 }, { 200, 25 }, { 180, 50 } };
        // Blend modes land on the objects (multiply, screen, and luminosity which the
        // painter lacks); a faded group is faded as one.
        QTest::newRow("blending") << "blending.svg"
                                  << "ECEllipseObject 3, ECGroupObject 1, ECRectObject 3"
                                  << "ECFillWithColorFilter 6"
                                  << QList<QPoint> { { 40, 40 }, { 100, 40 }, { 160, 40 }, { 200, 20 }, { 215, 40 } };
        // A member that blends mixes with what lies under its group, unless the group is
        // isolated: then only with the members below it.
        QTest::newRow("isolation") << "isolation.svg"
                                   << "ECEllipseObject 2, ECGroupObject 2, ECRectObject 3"
                                   << "ECFillWithColorFilter 5"
                                   << QList<QPoint> { { 5, 5 }, { 40, 40 }, { 80, 40 }, { 160, 40 }, { 200, 40 } };
        // A mask on the whole drawing makes it one image with that mask.
        QTest::newRow("root mask") << "rootmask.svg"
                                   << "ECImageObject 1"
                                   << ""
                                   << QList<QPoint> { { 5, 5 }, { 20, 40 }, { 100, 40 }, { 150, 20 }, { 185, 40 } };
        // A gradient mask makes the shape an image with that mask; a mask of one opacity
        // stays the shape at that opacity, an alpha mask of one shape its outline.
        QTest::newRow("masks") << "masks.svg"
                               << "ECImageObject 1, ECPathObject 1, ECRectObject 1"
                               << "ECFillWithColorFilter 2" << QList<QPoint> { { 15, 40 },  { 40, 40 },  { 65, 40 },
                                                                               { 110, 40 }, { 190, 40 }, { 163, 13 } };
        // Markers become objects of their own beside their shape, turned along it, scaled
        // by the stroke, painted with context-stroke.
        QTest::newRow("markers") << "markers.svg"
                                 << "ECEllipseObject 3, ECGroupObject 2, ECPathObject 3"
                                 << "ECFillWithColorFilter 6, ECStrokeFilter 2"
                                 << QList<QPoint> { { 60, 50 },  { 100, 20 }, { 95, 28 },
                                                    { 170, 20 }, { 130, 80 }, { 150, 50 } };
        QTest::newRow("colours") << "colors.svg"
                                 << "ECGroupObject 1, ECRectObject 5"
                                 << "ECFillWithColorFilter 5"
                                 << QList<QPoint> { { 20, 30 }, { 60, 30 }, { 100, 30 }, { 140, 30 }, { 180, 30 } };
    }
    void familiesImportAsObjectsAndRender()
    {
        // Checks a fixture in three stages: the tally of objects and filters, then extra checks
        // chosen by file name, then the probe pixels. A structural error is therefore reported
        // before it can show up as a puzzling colour difference.
        QFETCH(QString, name);
        QFETCH(QString, kinds);
        QFETCH(QString, filters);
        QFETCH(QList<QPoint>, probes);
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + u'/' + name), container);
        const Error error = importer.import();
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        QMap<QString, int> counts, filterCounts;
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            ++counts[object->className()];
            // Filters are viewed as plain QObjects and identified by their meta-object's class
            // name, so a filter class without Q_OBJECT would be counted under its base class.
            for (QObject* filter : object->filters())
                ++filterCounts[QString::fromLatin1(filter->metaObject()->className())];
        }
        // Gives the same "Name count" form as the data rows. An empty map becomes an empty string,
        // which is what the root mask row expects for its filters.
        auto listed = [](const QMap<QString, int>& map) {
            QStringList found;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                found.append(it.key() + u' ' + QString::number(it.value()));
            return found.join(QStringLiteral(", "));
        };
        QCOMPARE(listed(counts), kinds);
        QCOMPARE(listed(filterCounts), filters);
        // The checks in these blocks depend on ids inside the named fixture, so renaming a fixture
        // without changing the comparison would silently drop them.
        if (name == QLatin1String("blending.svg")) {
            QCOMPARE(named(container, QStringLiteral("multiply"))->blendMode(), int(ECBaseObject::BlendMultiply));
            QCOMPARE(named(container, QStringLiteral("luminosity"))->blendMode(), int(ECBaseObject::BlendLuminosity));
            // The mode is the object's own: it survives the archive, and unknown modes are refused.
            std::unique_ptr<ECDocument> reopened(
                ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
            // Unarchiving hands back null when it fails, so this has to pass before the reopened
            // document is searched.
            QVERIFY(reopened);
            ECBaseObject* again = named(reopened->primaryObjectsContainer(), QStringLiteral("multiply"));
            QVERIFY(again);
            QCOMPARE(again->blendMode(), int(ECBaseObject::BlendMultiply));
            // One value past the end of the modes and one below them; the object must keep
            // multiply after both calls instead of falling back to some default.
            again->setBlendMode(ECBaseObject::BlendModeCount);
            again->setBlendMode(-1);
            QCOMPARE(again->blendMode(), int(ECBaseObject::BlendMultiply));
        }
        if (name == QLatin1String("turnedpattern.svg")) {
            auto* fill = qobject_cast<ECFillWithPatternFilter*>(
                named(container, QStringLiteral("turned-fill"))->filters().first());
            QVERIFY(fill);
            // Angles are compared with a small tolerance because they are floating-point numbers
            // that come out of a computation, not the literal value 30.
            QVERIFY(std::abs(fill->patternRotation() - 30) < 1e-6);
            std::unique_ptr<ECDocument> reopened(
                ECDocument::unarchiveDocumentWithData(ECDocument::archiveDocument(document.get())));
            QVERIFY(reopened);
            auto* again = qobject_cast<ECFillWithPatternFilter*>(
                named(reopened->primaryObjectsContainer(), QStringLiteral("turned-fill"))->filters().first());
            QVERIFY(again && std::abs(again->patternRotation() - 30) < 1e-6);
            // A negative angle is brought into the range of one full turn when it is set: -90 +
            // 360 = 270.
            again->setPatternRotation(-90);
            QCOMPARE(again->patternRotation(), 270.0);
        }
        if (name == QLatin1String("isolation.svg")) {
            auto* open = qobject_cast<ECGroupObject*>(named(container, QStringLiteral("open")));
            auto* isolated = qobject_cast<ECGroupObject*>(named(container, QStringLiteral("isolated")));
            QVERIFY(open && isolated);
            // The open group is the counterpart of the isolated one. Checking both shows that the
            // flag follows the drawing and is not simply set on whatever group is imported.
            QVERIFY(!open->isolatesBlending());
            QVERIFY(isolated->isolatesBlending());
            // Kept by the archive and by copies; a group that does not isolate writes nothing.
            const QByteArray data = ECDocument::archiveDocument(document.get());
            std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(data));
            QVERIFY(reopened);
            auto* again
                = qobject_cast<ECGroupObject*>(named(reopened->primaryObjectsContainer(), QStringLiteral("isolated")));
            QVERIFY(again && again->isolatesBlending());
            QVERIFY(!qobject_cast<ECGroupObject*>(named(reopened->primaryObjectsContainer(), QStringLiteral("open")))
                         ->isolatesBlending());
            // The copy belongs to the caller and has no container to delete it, so it is held in a
            // unique_ptr.
            std::unique_ptr<ECBaseObject> copy(again->copy());
            QVERIFY(qobject_cast<ECGroupObject*>(copy.get())->isolatesBlending());
            // The property name is counted in the unpacked payload, because the archive's own
            // bytes are wrapped and packed. Unwrapping comes first, then unpacking with a ceiling
            // of 2^30 bytes; the cast to qint64 before the shift has the limit computed in 64
            // bits.
            QByteArray payload;
            QVERIFY(ECArchiveFormat::unpackPayload(ECArchiveFormat::unwrap(data, nullptr), qint64(1) << 30, &payload,
                                                   nullptr));
            // Two groups were archived and one isolates, so a single occurrence proves that the
            // other wrote nothing. A count of 2 would mean the default is being stored as well.
            QCOMPARE(payload.count("isolatesBlending"), 1);
        }
        if (name == QLatin1String("images.svg")) {
            auto* clipped = qobject_cast<ECImageObject*>(named(container, QStringLiteral("file")));
            QVERIFY(clipped && !clipped->maskImageRef().isNull());
            QVERIFY(named(container, QStringLiteral("broken")));
            QVERIFY(!named(container, QStringLiteral("outside")));
            // Each unreadable reference is reported.
            QCOMPARE(importer.warnings().filter(QStringLiteral("model-v1.emblara")).size(), 1);
        }

        // The reference sits beside the fixture under the same base name, so patterns.svg is
        // compared with patterns.png. A new row needs such a PNG or the null check below fails.
        const QImage reference = QImage(fixtures + u'/' + QFileInfo(name).completeBaseName() + QStringLiteral(".png"))
                                     .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!reference.isNull());
        // Rendering at a scale of 1 keeps one drawing unit to one pixel, which the probe
        // coordinates rely on.
        const QImage ours = ECCompositor::imageFromObjectsContainer(container, container->size(), 1.0, false, false)
                                .createCGImageRef()
                                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(ours.size(), reference.size());
        for (const QPoint& probe : probes) {
            const QColor a = ours.pixelColor(probe), b = reference.pixelColor(probe);
            // Takes the largest channel difference, so one wrong channel cannot be averaged away
            // by three right ones. Red 200 against 224 still passes and 225 fails.
            const int difference = std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                              std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha()) });
            // The message gives the position and both colours with alpha, since the test stops at
            // the first probe that fails.
            QVERIFY2(difference <= 24,
                     qPrintable(QStringLiteral("(%1, %2): %3 against %4")
                                    .arg(probe.x())
                                    .arg(probe.y())
                                    .arg(a.name(QColor::HexArgb), b.name(QColor::HexArgb))));
        }
    }

    // Vector outputs cannot blend: blending objects and faded groups become images of the
    // mix, so that other programs show what the canvas shows.
    void blendingSurvivesVectorOutput_data()
    {
        // The name has no extension here because the test adds .svg for the drawing and .png for
        // its reference. Complaints is the number of entries the compositor must report for that
        // drawing; it has to be at least 1, as the test reads the first entry.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("complaints");
        QTest::addColumn<QList<QPoint>>("probes");
        QTest::newRow("blending") << "blending" << 4
                                  << QList<QPoint> { { 40, 40 }, { 100, 40 }, { 160, 40 }, { 200, 20 }, { 215, 40 } };
        // Inside a group, a member mixes with the group's backdrop and the members before it.
        QTest::newRow("isolation") << "isolation" << 2
                                   << QList<QPoint> { { 5, 5 }, { 40, 40 }, { 80, 40 }, { 160, 40 }, { 200, 40 } };
    }
    void blendingSurvivesVectorOutput()
    {
        // Sends a drawing through a full circle: import, painting into an SVG writer, reading that
        // SVG back with Qt's renderer and probing the pixels. The reference PNGs are the ones the
        // canvas rendering is held to, so both outputs are measured against the same picture.
        QFETCH(QString, name);
        QFETCH(int, complaints);
        QFETCH(QList<QPoint>, probes);
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + u'/' + name + QStringLiteral(".svg")), container);
        QVERIFY(!importer.import());
        QBuffer buffer;
        // The generator needs an open, writable device before painting starts. The buffer uses its
        // own internal byte array, which is read back through data().
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        // Size and view box both equal the artboard, so a unit in the exported drawing stays one
        // pixel when it is rendered back and the probes need no conversion.
        generator.setSize(container->size().toSize());
        generator.setViewBox(QRectF(QPointF(), container->size()));
        QPainter painter(&generator);
        ECExportRendering::paintObjectsContainer(container, &painter, QColor(), true, 2.0);
        // QSvgGenerator completes its document when painting ends, so the buffer must not be read
        // before this call.
        painter.end();
        QSvgRenderer renderer(buffer.data());
        QVERIFY(renderer.isValid());
        QImage drawn(container->size().toSize(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, and places the drawing leaves uncovered would
        // otherwise show whatever was in memory.
        drawn.fill(Qt::transparent);
        QPainter onto(&drawn);
        renderer.render(&onto);
        // Ends painting on the image before its pixels are read below.
        onto.end();
        // The export says which objects become images, and why.
        ECCompositor compositor(container);
        // Yields one entry per object that cannot stay a vector, each a map whose "reason" text is
        // meant for the user.
        const QVariantList found = compositor.generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions();
        QCOMPARE(found.size(), complaints);
        QVERIFY(!found.first().toMap().value(QStringLiteral("reason")).toString().isEmpty());
        const QImage reference(fixtures + u'/' + name + QStringLiteral(".png"));
        for (const QPoint& probe : probes) {
            const QColor a = drawn.pixelColor(probe), b = reference.pixelColor(probe);
            // Compares red, green and blue, and leaves alpha out, unlike the probe check in
            // familiesImportAsObjectsAndRender.
            const int difference = std::max(
                { std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
            QVERIFY2(
                difference <= 24,
                qPrintable(
                    QStringLiteral("(%1, %2): %3 against %4").arg(probe.x()).arg(probe.y()).arg(a.name(), b.name())));
        }
    }

    // Looks at the filters that fills and strokes turn into. Objects are picked by their position
    // in gradients.svg and shapes.svg, so adding or reordering elements in those fixtures changes
    // what the indexes below refer to.
    void paintBecomesFilters()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + QStringLiteral("/gradients.svg")), container);
        QVERIFY(!importer.import());
        ECBaseObject* horizontal = container->objects().first();
        QCOMPARE(horizontal->filters().size(), 1);
        auto* fill = qobject_cast<ECFillWithGradientFilter*>(horizontal->filters().first());
        QVERIFY(fill);
        QCOMPARE(fill->gradient()->gradientType(), int(ECGradient::Linear));
        QCOMPARE(fill->gradient()->gradientSteps().size(), 3);
        // Gradient points are measured in the shape's own box, where (0, 0) is the top left corner
        // and (1, 1) the bottom right. This gradient therefore runs along the top edge from left
        // to right.
        QCOMPARE(fill->gradient()->startPoint(), QPointF(0, 0));
        QCOMPARE(fill->gradient()->endPoint(), QPointF(1, 0));
        // A user-space gradient is placed by where it lies on the shape: x 130..230 over a
        // shape spanning 130..190.
        auto* user = qobject_cast<ECFillWithGradientFilter*>(
            qobject_cast<ECGroupObject*>(container->objects().at(1))->subObjects().first()->filters().first());
        // The second top-level object is a group, because its gradient stroke stands beside the
        // shape as a separate outline. The shape itself is the first member and carries the fill
        // checked here.
        QVERIFY(user);
        // The gradient ends at x 230, which is 100 past the left edge of a shape 60 wide, so the
        // unit point is about 1.67. Points outside the shape must not be clamped to 1, or the
        // colours would be compressed.
        QCOMPARE(user->gradient()->endPoint().x(), 100.0 / 60.0);
        QCOMPARE(user->gradient()->spreadMethod(), int(ECGradient::SpreadReflect));
        QCOMPARE(fill->gradient()->spreadMethod(), int(ECGradient::SpreadPad));
        QVERIFY(!fill->gradient()->hasFocalPoint());
        // The ellipse's bounding box is its outline's: fx/fy carry over as unit points.
        auto* glow = qobject_cast<ECFillWithGradientFilter*>(container->objects().at(2)->filters().first());
        // The short-circuit matters: the cast gives null for another kind of filter, and
        // gradient() must not be called on that.
        QVERIFY(glow && glow->gradient()->hasFocalPoint());
        QVERIFY(std::abs(glow->gradient()->focalPoint().x() - 0.3) < 1e-9
                && std::abs(glow->gradient()->focalPoint().y() - 0.3) < 1e-9);
        auto* turned = qobject_cast<ECFillWithGradientFilter*>(container->objects().at(3)->filters().first());
        QVERIFY(turned);
        QCOMPARE(turned->gradient()->spreadMethod(), int(ECGradient::SpreadRepeat));
        // A gradient stroke keeps its gradient as an outline of its own, 6 wide around the
        // 60 × 60 square, its gradient measured on the square.
        auto* pair = qobject_cast<ECGroupObject*>(container->objects().at(1));
        QVERIFY(pair);
        // Shape first, stroke outline last: later members lie on top, so the stroke covers the
        // edge of the fill as SVG paints it by default.
        QCOMPARE(pair->subObjectsCount(), 2);
        auto* strokeOutline = qobject_cast<ECPathObject*>(pair->subObjects().last());
        QVERIFY(strokeOutline);
        // Half of the 6-wide stroke lies outside the square on each side, so the square at (130,
        // 10) grows by 3 to start at (127, 7) and measures 60 + 6 = 66.
        QVERIFY(near(strokeOutline->transformedBoundingRect(), QRectF(127, 7, 66, 66), 0.5));
        auto* strokeFill = qobject_cast<ECFillWithGradientFilter*>(strokeOutline->filters().first());
        QVERIFY(strokeFill);
        // The unit points refer to the outline's box of 66, while the gradient spans the square of
        // 60 inside it. The square's top is 3 below the outline's top, giving 3 / 66, and its
        // bottom is 63 below it, giving 63 / 66.
        QVERIFY(std::abs(strokeFill->gradient()->startPoint().y() - 3.0 / 66) < 1e-6);
        QVERIFY(std::abs(strokeFill->gradient()->endPoint().y() - 63.0 / 66) < 1e-6);

        // The remaining checks need a different drawing, so they use a second document; importing
        // into the first would place the shapes as a group in an artboard already in use.
        auto second = newDocument();
        ECSVGImporter shapes(QUrl::fromLocalFile(fixtures + QStringLiteral("/shapes.svg")),
                             second->primaryObjectsContainer());
        QVERIFY(!shapes.import());
        const QList<ECBaseObject*> objects = second->primaryObjectsContainer()->objects();
        // The stroke is the last filter of an object and the fill the first, which is how the
        // checks below tell them apart.
        auto* dashed = qobject_cast<ECStrokeFilter*>(objects.last()->filters().last());
        QVERIFY(dashed);
        QCOMPARE(dashed->lineDash(), QVariantList({ 0.0, 6.0, 3.0 }));
        auto* round = qobject_cast<ECStrokeFilter*>(objects.at(4)->filters().last());
        QCOMPARE(round->lineCap(), int(ECStrokeFilter::CapRound));
        // fill="none" is a clear fill, so that no plain fill shows.
        auto* none = qobject_cast<ECFillWithColorFilter*>(objects.at(3)->filters().first());
        QVERIFY(none);
        QCOMPARE(none->color().alpha(), 0);
        auto* translucent = qobject_cast<ECFillWithColorFilter*>(objects.last()->filters().first());
        // The literal is a float to match what alphaF() returns, since QCOMPARE needs both sides
        // to have the same type.
        QCOMPARE(translucent->color().alphaF(), 0.6f);
    }

    void textAndImagesBecomeTheirKinds()
    {
        // The picture is made in memory and embedded as a data URI, so the test needs no image
        // file. It has to be filled first, because a new QImage has undefined pixels.
        QImage pixel(4, 4, QImage::Format_ARGB32);
        pixel.fill(Qt::blue);
        QByteArray png;
        // The buffer writes straight into png, which is why the encoded bytes can be used below
        // without asking the buffer for them.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        const QByteArray svg
            = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='100'>"
              "<text id='known' x='10' y='50' font-family='DejaVu Sans' font-size='24'>Hello</text>"
              "<text id='unknown' x='10' y='90' font-family='NoSuchFamily, AlsoMissing' font-size='24'>Hello</text>"
              "<image id='picture' x='200' y='10' width='40' height='40' href='data:image/png;base64,"
            + png.toBase64() + "'/></svg>";
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(svg, container);
        QVERIFY(!importer.import());
        // A family that is installed keeps the text editable. This part of the test relies on
        // DejaVu Sans being available on the machine.
        auto* known = qobject_cast<ECTextObject*>(named(container, QStringLiteral("known")));
        QVERIFY(known);
        QCOMPARE(known->textContainer()->text(), QStringLiteral("Hello"));
        QCOMPARE(known->textContainer()->fontSize(), 24.0);
        // The letters sit where the drawing has them: on the baseline at x 10.
        const QRectF letters = known->transformedBoundingRect();
        // The left edge is expected near 11 because the H starts slightly to the right of the
        // text's origin at 10. "Hello" has no letters reaching below the baseline, so the bottom
        // of its box should be the baseline at y 50.
        QVERIFY2(std::abs(letters.left() - 11) < 2 && std::abs(letters.bottom() - 50) < 1.5,
                 qPrintable(QStringLiteral("%1 %2").arg(letters.left()).arg(letters.bottom())));
        // When none of the families in the list exists, the text arrives as outlines instead of a
        // text object in some substitute font.
        QVERIFY(qobject_cast<ECPathObject*>(named(container, QStringLiteral("unknown"))));
        auto* picture = qobject_cast<ECImageObject*>(named(container, QStringLiteral("picture")));
        QVERIFY(picture);
        QVERIFY(near(picture->frame(), QRectF(200, 10, 40, 40)));
        // An inner pixel shows that the image data was decoded, not merely that an object of the
        // right size was placed.
        QCOMPARE(picture->imageRef().pixelColor(1, 1), QColor(Qt::blue));
    }

    // A text longer than a text object may hold is kept up to the limit, and the import says
    // so; it is never replaced by a stand-in.
    void overLongTextsAreCutWithAWarning_data()
    {
        // One drawing is built per row, with a text for each entry in lengths. An empty leftOut
        // means that nothing may be reported; otherwise it is a fragment the report has to
        // contain.
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<QString>("leftOut");
        // Rows are derived from the limit itself, so they keep testing both sides of the boundary
        // if its value changes.
        const int limit = ECDocumentLimits::maximumTextLength;
        QTest::newRow("at the limit") << QList<int> { limit } << QString();
        QTest::newRow("one over") << QList<int> { limit + 1 }
                                  << QStringLiteral("A text of %1 characters was cut").arg(limit + 1);
        // Two of the three texts are too long and the third, with 10 characters, is not. The
        // report has to sum up the long ones in one sentence and leave the short one out of the
        // count.
        QTest::newRow("two over") << QList<int> { limit * 2, limit + 5, 10 }
                                  << QStringLiteral("2 texts were longer than the limit");
    }
    void overLongTextsAreCutWithAWarning()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(QString, leftOut);
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='300'>";
        // The ids t0, t1 and so on let the second loop find the text that belongs to each length.
        for (qsizetype i = 0; i < lengths.size(); ++i)
            svg += "<text id='t" + QByteArray::number(i) + "' x='10' y='50' font-family='DejaVu Sans' font-size='2'>"
                + QByteArray(lengths.at(i), 'w') + "</text>";
        svg += "</svg>";
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(svg, container);
        const Error error = importer.import();
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        for (qsizetype i = 0; i < lengths.size(); ++i) {
            auto* text = qobject_cast<ECTextObject*>(named(container, QStringLiteral("t%1").arg(i)));
            QVERIFY(text);
            // A text within the limit must come through whole, and a longer one must have exactly
            // the limit's length. std::min deduces a single type, so the limit has to be an int
            // like the list's elements.
            QCOMPARE(text->textContainer()->text(),
                     QString(std::min(lengths.at(i), ECDocumentLimits::maximumTextLength), QLatin1Char('w')));
        }
        // Checks the quiet case as strictly as the loud one: a text exactly at the limit must
        // produce no report at all.
        if (leftOut.isEmpty())
            QVERIFY2(importer.leftOut().isEmpty(), qPrintable(importer.leftOut()));
        else
            QVERIFY2(importer.leftOut().contains(leftOut), qPrintable(importer.leftOut()));
    }

    // Pictures over the size limit are left out one by one, each named in the warning.
    void picturesOverTheLimitAreNamed_data()
    {
        // The one-picture and ten-picture rows cover the singular and plural wording, and the
        // second also expects ten names to be listed without shortening.
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("one") << 1
                             << QStringLiteral(
                                    "1 image of the drawing was left out: it (big0) is larger than the limit");
        QTest::newRow("ten") << 10
                             << QStringLiteral("10 images of the drawing were left out: 10 (big0, big1, big2, big3, "
                                               "big4, big5, big6, big7, big8, big9) are larger");
    }
    void picturesOverTheLimitAreNamed()
    {
        QFETCH(int, pictures);
        QFETCH(QString, leftOut);
        // A picture's header alone: its size is read, its pixels never.
        const QByteArray png = HostileFixtures::pngHeaderOnly(9000, 8000);
        QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>";
        for (int i = 0; i < pictures; ++i)
            svg += "<image id='big" + QByteArray::number(i) + "' width='10' height='10' href='data:image/png;base64,"
                + png.toBase64() + "'/>";
        // The rectangle is within the limits, so the import has something to keep after the
        // pictures are refused and must still succeed.
        svg += "<rect width='5' height='5'/></svg>";
        auto document = newDocument();
        ECSVGImporter importer(svg, document->primaryObjectsContainer());
        const Error error = importer.import();
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        // The expected text is a fragment, so the remainder of the sentence may change without
        // touching this test.
        QVERIFY2(importer.leftOut().contains(leftOut), qPrintable(importer.leftOut()));
    }

    // The scale is the smaller of 288 / 100 = 2.88 and 144 / 30 = 4.8, so that the whole view box
    // fits. Its height becomes 30 × 2.88 = 86.4, and the 57.6 left over is shared equally above
    // and below, which gives the top of 28.8. The width is filled exactly, so horizontal alignment
    // has no room to act.
    void viewBoxScalesIntoTheArtboard()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + QStringLiteral("/viewbox.svg")), container);
        QVERIFY(!importer.import());
        QCOMPARE(container->size(), QSizeF(288, 144)); // 3in × 1.5in at 96 per inch
        // viewBox 100 × 30 meets 288 × 144: scale 2.88, pushed right by xMax.
        QVERIFY(near(container->objects().first()->frame(), QRectF(0, 28.8, 288, 86.4), 0.01));
    }

    // An artboard that already holds an object must not be resized by an import. The drawing
    // arrives as a single group in the middle: (400 - 10) / 2 = 195 on both axes.
    void placingIntoAUsedArtboardCentresOneGroup()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(400, 400));
        // Adding an object before the import is what marks the artboard as used. Left empty, it
        // would take the drawing's size, as the other tests rely on.
        container->addObject(new ECRectObject(container));
        ECSVGImporter first(
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>",
            container);
        QVERIFY(!first.import());
        QCOMPARE(container->size(), QSizeF(400, 400)); // an empty artboard would have taken 10 × 10
        // The object that was there and the new group; the imported rectangle counts inside the
        // group and not here.
        QCOMPARE(container->objectsCount(), 2);
        auto* group = qobject_cast<ECGroupObject*>(container->objects().last());
        QVERIFY(group);
        QVERIFY(near(group->frame(), QRectF(195, 195, 10, 10)));
    }

    void failuresAnswerAReasonAndAddNothing_data()
    {
        // The rows fail for different reasons: markup that does not parse, well-formed XML whose
        // root is not an SVG, and an SVG with a width far beyond use.
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("broken xml") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>");
        QTest::newRow("not svg") << QByteArray("<html/>");
        QTest::newRow("absurd size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1e12' height='1'/>");
    }
    void failuresAnswerAReasonAndAddNothing()
    {
        QFETCH(QByteArray, svg);
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        // Taken before the import so that the last comparison can show the artboard was left as it
        // was. A failed import must not resize it before finding the fault.
        const QSizeF size = container->size();
        ECSVGImporter importer(svg, container);
        const Error error = importer.import();
        QVERIFY(error);
        QCOMPARE(error.domain(), ECSVGImporter::errorDomain);
        QVERIFY(!error.localizedFailureReason().isEmpty());
        QCOMPARE(container->objectsCount(), 0);
        QCOMPARE(container->size(), size);
        // Tearing down twice after a failure must do no harm, so callers need not keep track of
        // whether it was done already.
        importer.teardown();
        importer.teardown();
    }

    // Nested scales multiply: 1e200 × 1e200 is 1e400, beyond the largest double of about 1.8e308,
    // so the product is infinite. The rectangle under it is dropped, while the one outside the
    // groups and the import as a whole succeed.
    void overflowingTransformsAreLeftOut()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(
            "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            "<g transform='scale(1e200)'><g transform='scale(1e200)'><rect id='lost' width='1' height='1'/></g></g>"
            "<rect id='kept' width='1' height='1'/></svg>",
            container);
        QVERIFY(!importer.import());
        QVERIFY(!named(container, QStringLiteral("lost")));
        QVERIFY(named(container, QStringLiteral("kept")));
        // Covers whatever was imported, groups included, since one infinite or undefined frame
        // could spread to the bounds of the objects around it.
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects())
            QVERIFY(std::isfinite(object->frame().x()) && std::isfinite(object->frame().width()));
    }

    // A compressed drawing reads as the drawing; one that unpacks beyond the input limit
    // is refused without unpacking it all.
    void compressedDrawingsAreUnpackedWithinBounds()
    {
        // The same drawing is imported plain and compressed into two empty documents, which makes
        // the results directly comparable.
        auto plain = newDocument(), packed = newDocument();
        ECSVGImporter a(QUrl::fromLocalFile(fixtures + QStringLiteral("/shapes.svg")),
                        plain->primaryObjectsContainer());
        ECSVGImporter b(QUrl::fromLocalFile(fixtures + QStringLiteral("/shapes.svgz")),
                        packed->primaryObjectsContainer());
        QVERIFY(!a.import());
        const Error error = b.import();
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        // Kinds are compared in document order, so the compressed drawing must give the same
        // objects in the same stacking.
        QCOMPARE(classNames(packed->primaryObjectsContainer()->allObjectsIncludingSubObjects()),
                 classNames(plain->primaryObjectsContainer()->allObjectsIncludingSubObjects()));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess gzip;
        // The output file has to be set before the process starts; gzip then writes its result
        // straight to disk.
        gzip.setStandardOutputFile(dir.filePath(QStringLiteral("bomb.svgz")));
        gzip.start(QStringLiteral("gzip"), { QStringLiteral("-c") });
        QVERIFY(gzip.waitForStarted());
        // One mebibyte of spaces, despite the name. Writing it 70 times gives 70 MiB that
        // compresses to a very small file, so the file's size on disk says nothing about what it
        // unpacks to.
        const QByteArray zeros(1024 * 1024, ' ');
        for (int i = 0; i < 70; ++i)
            gzip.write(zeros);
        // Tells gzip that its input has ended. Without this it would wait for more data and the
        // wait below would run into its timeout.
        gzip.closeWriteChannel();
        QVERIFY(gzip.waitForFinished(60000));
        auto bombed = newDocument();
        ECSVGImporter c(QUrl::fromLocalFile(dir.filePath(QStringLiteral("bomb.svgz"))),
                        bombed->primaryObjectsContainer());
        const Error refused = c.import();
        QVERIFY(refused);
        // The file itself can be read, so the refusal has to be reported as an invalid drawing and
        // not as an unreadable file.
        QCOMPARE(refused.code(), int(ECSVGImporter::ErrorCodeInvalidDrawing));
    }

    // A focal radius about the centre starts the colours further out.
    void focalRadiusShiftsTheSteps()
    {
        // With r 0.5 and fr 0.25 the first colour reaches half way out, so a stop at offset t
        // moves to (0.25 + t × 0.25) / 0.5: offset 0 becomes 0.5 and offset 1 stays 1. One more
        // step at 0 fills the inner circle.
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                               "<radialGradient id='g' r='0.5' fr='0.25'><stop offset='0' stop-color='#c00'/><stop "
                               "offset='1' stop-color='#00c'/></radialGradient>"
                               "<rect width='100' height='100' fill='url(#g)'/></svg>",
                               container);
        QVERIFY(!importer.import());
        auto* fill = qobject_cast<ECFillWithGradientFilter*>(container->objects().first()->filters().first());
        QVERIFY(fill);
        QList<double> positions;
        for (const ECGradientStep* step : fill->gradient()->gradientSteps())
            positions.append(step->position());
        QCOMPARE(positions, QList<double>({ 0.0, 0.5, 1.0 }));
        // The step at 0.5 is the drawing's first stop moved outwards, so it must still have that
        // stop's colour; #c00 is short for #cc0000.
        QCOMPARE(fill->gradient()->gradientSteps().at(1)->color(), QColor(0xcc, 0, 0));
    }

    void missingFileAnswersAnError()
    {
        auto document = newDocument();
        ECSVGImporter importer(QUrl::fromLocalFile(QStringLiteral("/nonexistent/drawing.svg")),
                               document->primaryObjectsContainer());
        // The error appears when import() runs, as constructing an importer on a missing path
        // reports nothing by itself.
        const Error error = importer.import();
        QVERIFY(error);
        QCOMPARE(error.code(), int(ECSVGImporter::ErrorCodeUnreadableFile));
    }

    // Compares an imported document with its reopened archive, first by properties and then by
    // bytes. The property checks come first because they say what was lost, while unequal bytes
    // only say that something was. The byte comparison also requires archiving to give the same
    // output for the same content.
    void importedDocumentRoundTrips()
    {
        auto document = newDocument();
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECSVGImporter importer(QUrl::fromLocalFile(fixtures + QStringLiteral("/shapes.svg")), container);
        QVERIFY(!importer.import());
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        QVERIFY(!bytes.isEmpty());
        std::unique_ptr<ECDocument> reopened(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(reopened);
        ECObjectsContainer* again = reopened->primaryObjectsContainer();
        QCOMPARE(again->size(), container->size());
        const QList<ECBaseObject*> before = container->allObjectsIncludingSubObjects();
        const QList<ECBaseObject*> after = again->allObjectsIncludingSubObjects();
        // Besides the kinds this ensures that both lists have the same length, which the loops
        // need because they use one index for both.
        QCOMPARE(classNames(after), classNames(before));
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i]->userName(), before[i]->userName());
            QCOMPARE(after[i]->frame(), before[i]->frame());
            QCOMPARE(after[i]->rotation(), before[i]->rotation());
        }
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QList<ECBaseFilter*> filtersBefore = before[i]->filters(), filtersAfter = after[i]->filters();
            // Guards the inner loop in the same way: the filters are compared by position, so the
            // two lists must be equally long.
            QCOMPARE(filtersAfter.size(), filtersBefore.size());
            for (qsizetype f = 0; f < filtersBefore.size(); ++f) {
                QCOMPARE(filtersAfter[f]->metaObject()->className(), filtersBefore[f]->metaObject()->className());
                // Properties are read by name so that one loop serves different filter classes. A
                // class without the property returns an invalid QVariant on both sides, and those
                // compare equal.
                QCOMPARE(filtersAfter[f]->property("color"), filtersBefore[f]->property("color"));
                QCOMPARE(filtersAfter[f]->property("width"), filtersBefore[f]->property("width"));
                QCOMPARE(filtersAfter[f]->property("lineDash"), filtersBefore[f]->property("lineDash"));
            }
        }
        // Saving the reopened document writes the same file: nothing lost, nothing added.
        QCOMPARE(ECDocument::archiveDocument(reopened.get()), bytes);
    }

    void rendersLikeRsvgThroughTheCompositor_data()
    {
        // Rows come from listing the fixture folders, so a new drawing placed there is compared
        // without any change here. An empty keptReference makes compareWithRsvg run the external
        // program.
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QString>("keptReference");
        // gradients.svg uses what gradient fills cannot show (a radial gradient squeezed
        // into an ellipse, a gradient stroke); the parser's own comparison covers it.
        // order.svg uses CSS transforms, which rsvg-convert 2.54 does not read; its kept
        // reference stands in.
        for (const QString& name : QDir(fixtures).entryList({ QStringLiteral("*.svg") }))
            if (name != QLatin1String("gradients.svg") && name != QLatin1String("order.svg"))
                QTest::newRow(qPrintable(name)) << name << 3.0 << QString();
        // One drawing per family of the SVG features that browsers draw alike (masks,
        // patterns, clip paths, markers and context paint, images, nested viewports). Where
        // rsvg-convert 2.54 draws a case wrongly (sides of images left to their proportions,
        // pixelated images, angles in turns, recursive clip paths, viewports of negative size,
        // focal points outside their gradient's end circle, gradients and patterns of a
        // shape used by its markers as context paint) the PNG beside the drawing is
        // rsvg-convert's rendering of the same drawing written out plainly.
        const QDir families(fixtures + QStringLiteral("/families"));
        for (const QString& name : families.entryList({ QStringLiteral("*.svg") })) {
            // A PNG with the drawing's base name is taken as its reference if it exists. Adding or
            // deleting such a file is therefore what decides whether the case is checked against
            // it or against a fresh rendering.
            const QString kept = families.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".png"));
            QTest::newRow(qPrintable(QStringLiteral("families/") + name))
                << QStringLiteral("families/") + name << 3.0 << (QFileInfo::exists(kept) ? kept : QString());
        }
    }
    void rendersLikeRsvgThroughTheCompositor()
    {
        // The path needs the slash of "families/", but the second argument becomes part of a file
        // name, so slashes turn into dashes there. The replacement works on a copy because
        // QString::replace changes the string in place.
        QFETCH(QString, name);
        QFETCH(double, tolerance);
        QFETCH(QString, keptReference);
        compareWithRsvg(fixtures + u'/' + name, QString(name).replace(u'/', u'-'), tolerance, keptReference);
    }

    // Where a gradient fill cannot draw what the drawing asks for, the import draws the
    // nearest form and says so once; what it can draw raises nothing.
    void radialGradientNearestFormsAreReported_data()
    {
        // Content is what goes between the svg tags, usually a gradient with the id g followed by
        // the shapes that use it.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning"); // empty: no warning about gradients
        // Ends with the closing tag of the gradient, so a row opens the radialGradient element,
        // adds this and goes on with its shapes.
        const QByteArray stops
            = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></radialGradient>";
        QTest::newRow("circle in a square")
            << "<radialGradient id='g' fr='0.2'>" + stops + "<rect width='50' height='50' fill='url(#g)'/>"
            << QString();
        // The focal radius of 0.6 exceeds the end radius of 0.3, and the import is still expected
        // to raise no warning.
        QTest::newRow("focal circle larger than the end circle") << "<radialGradient id='g' r='0.3' fr='0.6'>" + stops
                + "<rect width='50' height='50' fill='url(#g)'/>" << QString();
        // Rotation and equal scaling turn circles into circles, so a fill made of circles can show
        // this exactly.
        QTest::newRow("turned and scaled alike") << "<radialGradient id='g' gradientTransform='rotate(30) scale(2)'>"
                + stops + "<circle cx='40' cy='40' r='30' fill='url(#g)' transform='scale(0.5)'/>"
                                                 << QString();
        // Halving one axis makes the circles ellipses. Two rectangles use the gradient, which also
        // checks that the warning is given once per import and not once per shape.
        QTest::newRow("squeezed by the gradient transform")
            << "<radialGradient id='g' gradientTransform='scale(1 0.5)'>" + stops
                + "<rect width='50' height='50' fill='url(#g)'/><rect x='60' width='50' height='50' fill='url(#g)'/>"
            << QStringLiteral("as circles");
        // The default gradient units follow the shape's box, here 80 × 40, so the circles are
        // stretched two to one without any transform being written.
        QTest::newRow("squeezed by a wide box")
            << "<radialGradient id='g'>" + stops + "<ellipse cx='50' cy='50' rx='40' ry='20' fill='url(#g)'/>"
            << QStringLiteral("as circles");
        // The focal point is at 0.4 while the centre is at 0.5. A focal radius of its own can be
        // expressed by shifting steps when it is centred, as focalRadiusShiftsTheSteps shows, but
        // not when it lies to one side.
        QTest::newRow("focal circle off centre")
            << "<radialGradient id='g' fx='0.4' fr='0.1'>" + stops + "<rect width='50' height='50' fill='url(#g)'/>"
            << QStringLiteral("focal point");
    }
    void radialGradientNearestFormsAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        auto document = newDocument();
        ECSVGImporter importer("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='100'>" + content + "</svg>",
                               document->primaryObjectsContainer());
        QVERIFY(!importer.import());
        // Narrowed to gradient messages, so an unrelated warning does not disturb either branch
        // below.
        const QStringList about = importer.warnings().filter(QStringLiteral("Radial gradients"));
        if (warning.isEmpty()) {
            QVERIFY2(about.isEmpty(), qPrintable(about.join(u'|')));
        } else {
            // Must be exactly one, and this also has to hold before first() is used on the list.
            QCOMPARE(about.size(), 1);
            QVERIFY2(about.first().contains(warning), qPrintable(about.first()));
        }
    }

    // Reflected and repeated gradients and moved focal points, in shapes whose bounding
    // boxes are square (where unit gradient points keep circles round).
    void spreadAndFocalPointRenderLikeRsvg()
    {
        // The drawing is written to disk because compareWithRsvg passes a path to the external
        // program as well as to the importer. The folder is removed when the test returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("spread.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second gradient takes its stops from the first through href and replaces the
        // direction and spread, so inheritance is tested as well. The boxes are 70 × 70 for the
        // rectangles and 110 × 110 for the circle.
        file.write("<svg xmlns='http://www.w3.org/2000/svg' width='240' height='120'>\n"
                   "  <linearGradient id='reflect' x1='0' y1='0' x2='0.3' y2='0' spreadMethod='reflect'>\n"
                   "    <stop offset='0' stop-color='#d00'/><stop offset='1' stop-color='#ff0'/>\n"
                   "  </linearGradient>\n"
                   "  <linearGradient id='repeat' href='#reflect' spreadMethod='repeat' x1='0.1' y1='0.1' x2='0.35' "
                   "y2='0.3'/>\n"
                   "  <radialGradient id='focal' cx='0.5' cy='0.5' r='0.25' fx='0.35' fy='0.4' spreadMethod='repeat'>\n"
                   "    <stop offset='0' stop-color='white'/><stop offset='1' stop-color='#036'/>\n"
                   "  </radialGradient>\n"
                   "  <rect x='5' y='5' width='70' height='70' fill='url(#reflect)'/>\n"
                   "  <rect x='85' y='5' width='70' height='70' fill='url(#repeat)'/>\n"
                   "  <circle cx='200' cy='60' r='55' fill='url(#focal)'/>\n"
                   "</svg>\n");
        // Closing flushes the file. The importer and the external program open it separately and
        // could otherwise find it incomplete.
        file.close();
        compareWithRsvg(path, QStringLiteral("spread"), 3.0);
    }

    void benchCommandWritesTheDocument()
    {
        // The command is looked for beside the test program, and a build without it skips the
        // test.
        const QString bench = QCoreApplication::applicationDirPath() + QStringLiteral("/emblara-bench");
        if (!QFileInfo::exists(bench))
            QSKIP("emblara-bench is not built");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("shapes.emblara"));
        QProcess process;
        // Runs the command as a user would and checks the outcome from outside, by its exit code,
        // messages and written files. The same QProcess is used for the later runs, which works
        // because each one is waited for before the next starts.
        process.start(bench, { QStringLiteral("import"), fixtures + QStringLiteral("/shapes.svg"), out });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        // The written file is opened through the normal reader, which shows that it is a complete
        // document and not just that a file exists.
        std::unique_ptr<ECDocument> written(ECDocument::unarchiveDocumentFromPath(out));
        QVERIFY(written);
        QCOMPARE(written->primaryObjectsContainer()->size(), QSizeF(200, 160));

        // A failure exits with 1 and says why.
        const QString bad = dir.filePath(QStringLiteral("bad.svg"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns='http://www.w3.org/2000/svg'><g></svg>");
        file.close();
        process.start(bench, { QStringLiteral("import"), bad, dir.filePath(QStringLiteral("bad.emblara")) });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("XML"));
        // A failed import must leave no file behind that could be taken for a document.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bad.emblara"))));

        // A text past the length limit comes in cut, and the command says so as the editor does.
        const QString longText = dir.filePath(QStringLiteral("long.svg"));
        QFile longFile(longText);
        QVERIFY(longFile.open(QIODevice::WriteOnly));
        // 60000 characters is expected to be past the limit a text object may hold. The command
        // still exits with 0, since cutting a text counts as a warning and not as a failure.
        longFile.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><text x='0' y='20'>"
                       + QByteArray(60000, 'a') + "</text></svg>");
        longFile.close();
        process.start(bench, { QStringLiteral("import"), longText, dir.filePath(QStringLiteral("long.emblara")) });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QString said = QString::fromUtf8(process.readAllStandardError());
        // The expected sentence comes from the importer itself, so the test follows its wording
        // and checks that the command passes it on.
        QVERIFY2(said.contains(ECSVGImporter::textCutWarning(60000)), qPrintable(said));

        // The scale figure generates its drawing, imports it and says what it cost.
        const QString generated = dir.filePath(QStringLiteral("scale.svg"));
        // Asks for 40 objects and keeps the generated drawing at the given path, so that the test
        // can import it once more by itself.
        process.start(bench,
                      { QStringLiteral("import-scale"), QStringLiteral("40"), QStringLiteral("--keep"), generated });
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray figures = process.readAllStandardOutput();
        // The figures vary between machines, so the check is limited to the labels being printed.
        QVERIFY2(figures.contains("import and save:") && figures.contains("peak memory"), figures.constData());
        auto imported = newDocument();
        ECSVGImporter importer(QUrl::fromLocalFile(generated), imported->primaryObjectsContainer());
        QVERIFY(!importer.import());
        // The number given on the command line has to equal the number of top-level objects in the
        // drawing.
        QCOMPARE(imported->primaryObjectsContainer()->objects().size(), 40);
        // "none" is not a number, and the command has to refuse it with exit code 1 instead of
        // running with a count of zero.
        process.start(bench, { QStringLiteral("import-scale"), QStringLiteral("none") });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
    }
};

// Supplies main(), which runs the slots of the class. The moc file included below it is needed
// because a class with Q_OBJECT is declared in this source file and not in a header, and it must
// come after the class definition.
QTEST_MAIN(TestSVGImporter)
#include "tst_svgimporter.moc"
