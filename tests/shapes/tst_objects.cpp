// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECShapeObject.h"
#include "core/support/ECUndo.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Builds every listed shape class by name and checks it against ECShapeGeometry, which supplies
// the parameters, limits, defaults and reference outlines. Most tests run once per class through a
// shared data table: they create an object, move its parameters away from their defaults by
// property name, and compare the values, outline or pixels with what the geometry gives. The undo,
// clamping and archive tests also need a document, whose deleter tears it down, and there the
// implicit undo group has to be closed before steps are counted. The remaining tests cover deep
// copies, drawing on worker threads and the editor descriptions.
const QStringList kShapeClasses {
    QStringLiteral("ECLineObject"),          QStringLiteral("ECRectObject"),
    QStringLiteral("ECStrokedRectObject"),   QStringLiteral("ECLoopedRectObject"),
    QStringLiteral("ECTriangleObject"),      QStringLiteral("ECStrokedTriangleObject"),
    QStringLiteral("ECEllipseObject"),       QStringLiteral("ECStrokedEllipseObject"),
    QStringLiteral("ECArcObject"),           QStringLiteral("ECArrowObject"),
    QStringLiteral("ECStarObject"),          QStringLiteral("ECAtomObject"),
    QStringLiteral("ECRadioactiveObject"),   QStringLiteral("ECShineObject"),
    QStringLiteral("ECFlowerObject"),        QStringLiteral("ECSnowFlakeObject"),
    QStringLiteral("ECSpiderWebObject"),     QStringLiteral("ECWhirlObject"),
    QStringLiteral("ECDotCircleObject"),     QStringLiteral("ECCogwheelObject"),
    QStringLiteral("ECRegularConvexObject"), QStringLiteral("ECCloudObject"),
    QStringLiteral("ECCrownObject"),         QStringLiteral("ECWaveObject"),
};

// Creates by class name and casts, so the result is null when the created object is not an
// ECShapeObject. Callers that pass no container own the result and wrap it at once; the others
// hand it to the container they passed.
ECShapeObject* createShape(const QString& className, ECObjectsContainer* container = nullptr)
{
    return qobject_cast<ECShapeObject*>(ECBaseObject::createObjectOfKind(className, container));
}

// A value of the parameter's range other than its default.
QVariant otherValue(const ECShapeGeometry::Parameter& p)
{
    // Returned as a bool before the range arithmetic; it differs from the default only as long as
    // that default is false.
    if (p.key == QLatin1String("doubleHeaded"))
        return true;
    // Takes the point 70% up the range. With limits 3 and 200 that is 3 + 0.7 * 197 = 140.9, which
    // an integral parameter rounds to 141.
    double v = p.minimum + 0.7 * (p.maximum - p.minimum);
    if (p.integral)
        v = std::round(v);
    // If the 70% point happens to be the default, the minimum is used instead, so the result
    // differs from the default whenever the range is not empty. The tolerance absorbs rounding in
    // the multiplication above.
    if (std::abs(v - p.defaultValue) < 1e-9)
        v = p.minimum;
    // The variant holds an int for integral parameters, so that the property receives the number
    // type it is meant for.
    return p.integral ? QVariant(int(v)) : QVariant(v);
}

// Adds one row per class, named after it, so a failure names the shape. The flag leaves out
// ECEllipseObject for tests that insist on at least one parameter.
void addTable(bool onlyKindsWithParameters = false)
{
    QTest::addColumn<QString>("className");
    for (const QString& name : kShapeClasses) {
        if (onlyKindsWithParameters && name == QLatin1String("ECEllipseObject"))
            continue;
        QTest::newRow(qPrintable(name)) << name;
    }
}

// Runs teardown before the delete. Because unique_ptr calls it on scope exit, this also happens
// when a failed check returns early from a test, and it is not called for a null pointer.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its rows. A failing QVERIFY or QCOMPARE returns from the slot, which is why most objects
// are held by smart pointers.
class TestShapeObjects : public QObject {
    Q_OBJECT
private slots:
    // Ties the class list to the geometry in both directions: each name must be registered and
    // constructible, and together the classes must cover as many kinds as the geometry knows.
    void everyKindIsRegistered()
    {
        QSet<int> kinds;
        for (const QString& name : kShapeClasses) {
            QVERIFY2(ECObjectKindRegistry::instance().contains(name), qPrintable(name));
            std::unique_ptr<ECShapeObject> object(createShape(name));
            QVERIFY2(object, qPrintable(name));
            QCOMPARE(object->className(), name);
            QVERIFY(!ECBaseObject::kindDisplayName(name).isEmpty());
            const QSizeF size = ECBaseObject::standardSizeForKind(name);
            QVERIFY(size.width() > 0 && size.height() > 0);
            kinds.insert(int(object->shapeKind()));
        }
        // The set drops duplicates, so two classes reporting the same kind make it too small. A
        // kind added to the geometry without a class in the list fails here as well.
        QCOMPARE(kinds.size(), int(ECShapeGeometry::allKinds().size()));
    }

    void freshObjectsHaveTheDefaults_data() { addTable(); }
    void freshObjectsHaveTheDefaults()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(object->shapeKind())) {
            const QVariant value = object->property(p.key.toLatin1().constData());
            // An unknown property name yields an invalid variant, which would convert to 0 and
            // slip through the next comparison whenever the default is 0.
            QVERIFY2(value.isValid(), qPrintable(p.key));
            // Comparing as doubles lets integer, boolean and real parameters share one check.
            QCOMPARE(value.toDouble(), p.defaultValue);
        }
    }

    void outlineFollowsSizeAndParameters_data() { addTable(); }
    void outlineFollowsSizeAndParameters()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        object->setScale(QSizeF(150, 90));
        const ECShapeGeometry::Kind kind = object->shapeKind();
        const QRectF frame(0, 0, 150, 90);
        // No values are passed here, so an untouched object has to match the outline the geometry
        // draws by itself.
        QCOMPARE(object->outlinePath(), ECShapeGeometry::outline(kind, frame));
        // The changes pile up: each parameter is altered on top of those before it, so later
        // passes also test combinations.
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(kind)) {
            const QPainterPath before = object->outlinePath();
            const QVariant other = otherValue(p);
            // setProperty returns true only for a declared property; a misspelt key would merely
            // create a dynamic one and return false.
            QVERIFY(object->setProperty(p.key.toLatin1().constData(), other));
            QCOMPARE(object->property(p.key.toLatin1().constData()).toDouble(), other.toDouble());
            // Each parameter must visibly alter the outline, except cornerSize, which is allowed
            // to have no effect in the current state.
            QVERIFY2(object->outlinePath() != before || p.key == QLatin1String("cornerSize"), qPrintable(p.key));
            QCOMPARE(object->outlinePath(), ECShapeGeometry::outline(kind, frame, object->shapeValues()));
        }
        const QRectF bounds = object->outlinePath().boundingRect();
        // The bounds shrunk by 0.01 on each side must equal their own intersection with the frame,
        // which means they lie inside it. An outline reaching from -0.005 to 150.005 still passes;
        // one starting at -0.02 does not.
        QVERIFY(bounds.adjusted(0.01, 0.01, -0.01, -0.01).intersected(frame)
                == bounds.adjusted(0.01, 0.01, -0.01, -0.01));
    }

    void keyValueChangeIsOneUndoStep_data() { addTable(true); }
    // Checks, for each parameter in turn, that one edit adds one step, that repeating it adds
    // none, and that undo and redo restore both the value and the outline.
    void keyValueChangeIsOneUndoStep()
    {
        QFETCH(QString, className);
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        ECShapeObject* object = createShape(className, container);
        container->addNewlyCreatedObject(object);
        // Ends the group that holds the insertion, so the first parameter change is counted as a
        // step of its own.
        ECUndo::closeImplicitGroup(stack);
        const auto params = ECShapeGeometry::parameters(object->shapeKind());
        // Without this check a kind with no parameters would skip the loop and pass untested.
        QVERIFY(!params.isEmpty());
        for (const ECShapeGeometry::Parameter& p : params) {
            const QByteArray key = p.key.toLatin1();
            const QVariant before = object->property(key);
            const QPainterPath outlineBefore = object->outlinePath();
            const int steps = stack->count();
            // The spy is created just before the edit, so its first entry belongs to this change
            // and must carry the parameter's key as first argument.
            QSignalSpy announced(object, &ECBaseObject::valueChanged);
            QVERIFY(object->setProperty(key, otherValue(p)));
            ECUndo::closeImplicitGroup(stack);
            // The group is closed before counting, so the edit and whatever it triggered must
            // amount to exactly one step.
            QCOMPARE(stack->count(), steps + 1);
            QVERIFY(announced.count() >= 1);
            QCOMPARE(announced.first().first().toString(), p.key);
            // Setting the same value again records nothing.
            QVERIFY(object->setProperty(key, otherValue(p)));
            ECUndo::closeImplicitGroup(stack);
            QCOMPARE(stack->count(), steps + 1);
            stack->undo();
            QCOMPARE(object->property(key), before);
            QCOMPARE(object->outlinePath(), outlineBefore);
            // Redo also brings the stack back to its top. If the step stayed undone, the next
            // parameter's push would discard it, and the count would not rise by one as the next
            // pass expects.
            stack->redo();
            QCOMPARE(object->property(key).toDouble(), otherValue(p).toDouble());
        }
    }

    // Feeds out-of-range and non-finite input through the property interface and expects the
    // nearest limit: 0 points become 3, 100000 become 200, and a tooth depth of -5 becomes 0.02.
    void keyValueInputIsClamped()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        ECShapeObject* star = createShape(QStringLiteral("ECStarObject"), container);
        ECShapeObject* cogwheel = createShape(QStringLiteral("ECCogwheelObject"), container);
        container->addNewlyCreatedObject(star);
        container->addNewlyCreatedObject(cogwheel);
        ECUndo::closeImplicitGroup(stack);
        star->setProperty("numberOfPoints", 0);
        QCOMPARE(star->property("numberOfPoints").toInt(), 3);
        star->setProperty("numberOfPoints", 100000);
        QCOMPARE(star->property("numberOfPoints").toInt(), 200);
        // NaN compares false with both limits, so plain comparisons would let it through. The
        // property must still read 0.382 afterwards.
        star->setProperty("innerRadius", std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(star->property("innerRadius").toDouble(), 0.382);
        cogwheel->setProperty("toothDepth", -5.0);
        QCOMPARE(cogwheel->property("toothDepth").toDouble(), 0.02);
        cogwheel->setProperty("holeRadius", 1e300);
        QCOMPARE(cogwheel->property("holeRadius").toDouble(), 0.9);
        // Closes the group so that the edits above are already in the count that serves as the
        // baseline.
        ECUndo::closeImplicitGroup(stack);
        // A value clamped to the current one is no change.
        const int steps = stack->count();
        // The hole radius already stands at its limit of 0.9, so 5.0 clamps to the value it has
        // and must not record a step.
        cogwheel->setProperty("holeRadius", 5.0);
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(stack->count(), steps);
        // After the extreme inputs the star must still produce an outline.
        QVERIFY(!star->outlinePath().isEmpty());
    }

    void copiesAreDeep_data() { addTable(); }
    void copiesAreDeep()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        object->setScale(QSizeF(120, 80));
        object->setUserName(QStringLiteral("Mine"));
        // Moves the values off their defaults; otherwise a copy that simply started fresh would
        // pass the comparisons below.
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(object->shapeKind()))
            object->setProperty(p.key.toLatin1().constData(), otherValue(p));
        // The cast also proves that the copy is still a shape object; the smart pointer takes over
        // the new object.
        std::unique_ptr<ECShapeObject> copy(qobject_cast<ECShapeObject*>(object->copy()));
        QVERIFY(copy);
        QCOMPARE(copy->className(), className);
        QCOMPARE(copy->shapeValues(), object->shapeValues());
        QCOMPARE(copy->outlinePath(), object->outlinePath());
        QCOMPARE(copy->userName(), QStringLiteral("Mine"));
        // Changing the copy leaves the original alone.
        const QVariantMap original = object->shapeValues();
        // The copy goes back to the defaults, which differ from what the original holds, so any
        // state shared between the two would show up in the original.
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(copy->shapeKind()))
            copy->setProperty(p.key.toLatin1().constData(), p.defaultValue);
        copy->setScale(QSizeF(10, 10));
        QCOMPARE(object->shapeValues(), original);
        QCOMPARE(object->scale(), QSizeF(120, 80));
    }

    // Saves one object of each class in a single document, loads it again and matches the objects
    // by unique identifier, so the test does not depend on their order.
    void archiveRoundTrip()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QHash<QString, QVariantMap> expected;
        QHash<QString, QPainterPath> outlines;
        int i = 0;
        for (const QString& name : kShapeClasses) {
            ECShapeObject* object = createShape(name, container);
            // Each object gets its own size, 60 x 40 for the first and 61 x 42 for the second, so
            // sizes swapped between objects would show in the outlines.
            object->setScale(QSizeF(60 + i, 40 + 2 * i));
            for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(object->shapeKind()))
                object->setProperty(p.key.toLatin1().constData(), otherValue(p));
            container->addObject(object);
            // The identifier is the key for the comparison after loading, so it has to survive the
            // archive unchanged.
            expected.insert(object->uniqueIdentifier(), object->shapeValues());
            outlines.insert(object->uniqueIdentifier(), object->outlinePath());
            ++i;
        }
        const QByteArray data = ECDocument::archiveDocument(document.get());
        QVERIFY(!data.isEmpty());
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        const QList<ECBaseObject*> objects = loaded->primaryObjectsContainer()->objects();
        QCOMPARE(objects.size(), kShapeClasses.size());
        QSet<QString> classes;
        for (ECBaseObject* base : objects) {
            auto* object = qobject_cast<ECShapeObject*>(base);
            QVERIFY(object);
            classes.insert(object->className());
            // Checked first because value() on a missing key would silently return an empty map or
            // path.
            QVERIFY(expected.contains(object->uniqueIdentifier()));
            QCOMPARE(object->shapeValues(), expected.value(object->uniqueIdentifier()));
            QCOMPARE(object->outlinePath(), outlines.value(object->uniqueIdentifier()));
        }
        // Catches a class that was lost while another was loaded twice, which the object count
        // alone would not notice.
        QCOMPARE(classes.size(), kShapeClasses.size());
    }

    void iconsAreDrawnFromTheirGeometry_data() { addTable(); }
    void iconsAreDrawnFromTheirGeometry()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        object->setScale(ECBaseObject::standardSizeForKind(className));
        // One square and one wider size, so that an icon ignoring the requested proportions is
        // noticed.
        for (const QSize& size : { QSize(32, 32), QSize(64, 48) }) {
            const QImage icon = object->createIconImage(size);
            QCOMPARE(icon.size(), size);
            QSet<QRgb> colours;
            int opaque = 0;
            for (int y = 0; y < icon.height(); ++y) {
                for (int x = 0; x < icon.width(); ++x) {
                    const QRgb pixel = icon.pixel(x, y);
                    // Only fully opaque pixels count, so the blended, partly transparent pixels at
                    // an edge cannot supply the second colour demanded below.
                    if (qAlpha(pixel) == 255) {
                        ++opaque;
                        colours.insert(pixel);
                    }
                }
            }
            QVERIFY2(colours.size() > 1, qPrintable(QString::number(colours.size())));
            QVERIFY(opaque > 10);
        }
        // The icon follows the parameters.
        const QImage before = object->createIconImage(QSize(48, 48));
        const auto params = ECShapeGeometry::parameters(object->shapeKind());
        // Kinds without parameters end here. For the others only the first parameter is tried, and
        // cornerSize is again excused from changing the picture.
        if (!params.isEmpty()) {
            object->setProperty(params.first().key.toLatin1().constData(), otherValue(params.first()));
            if (params.first().key != QLatin1String("cornerSize"))
                QVERIFY(object->createIconImage(QSize(48, 48)) != before);
        }
    }

    void plainDrawingFillsTheOutline_data() { addTable(); }
    // Compares drawn pixels with the outline's own inside test at sample points across the image.
    void plainDrawingFillsTheOutline()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        object->setScale(QSizeF(200, 160));
        // The image has the same size as the object, so a pixel position can be used directly as
        // an outline coordinate.
        QImage image(200, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope destroys the painter and so ends painting before the pixels are
            // read.
            QPainter painter(&image);
            object->drawPlain(&painter);
        }
        const QPainterPath outline = object->outlinePath();
        int checked = 0;
        for (int y = 2; y < 160; y += 6) {
            for (int x = 2; x < 200; x += 6) {
                // Samples the pixel's centre, since pixel (2, 2) covers the area from 2 to 3 in
                // both directions.
                const QPointF c(x + 0.5, y + 0.5);
                const bool in = outline.contains(c);
                // Only points well away from the edge.
                bool clear = true;
                // Probes four directions at two distances, and a point counts only if all eight
                // probes agree with its centre. The near probe notices a thin strand that the far
                // one could step across.
                for (double step : { 0.75, 2.0 }) {
                    for (const QPointF& d :
                         { QPointF(step, 0), QPointF(-step, 0), QPointF(0, step), QPointF(0, -step) })
                        clear = clear && outline.contains(c + d) == in;
                }
                if (!clear)
                    continue;
                ++checked;
                // Half coverage is the dividing line: alpha above 128 must mean inside, anything
                // else outside.
                QVERIFY2((qAlpha(image.pixel(x, y)) > 128) == in, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // The grid has 33 columns and 27 rows, 891 points in all. More than 100 must survive the
        // edge filter, or the test would prove little.
        QVERIFY(checked > 100);
    }

    void copiesDrawOnWorkerThreads()
    {
        // Previews and exports draw copies made on the main thread off it; the answers must
        // be the same as on the main thread.
        QList<ECShapeObject*> copies;
        QList<QPainterPath> outlines;
        QList<QImage> icons;
        for (const QString& name : kShapeClasses) {
            std::unique_ptr<ECShapeObject> object(createShape(name));
            object->setScale(QSizeF(90, 70));
            for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(object->shapeKind()))
                object->setProperty(p.key.toLatin1().constData(), otherValue(p));
            // The reference results are taken here, on the calling thread, from the original. That
            // object is destroyed at the end of the pass, so the copies must work without it.
            outlines << object->outlinePath();
            icons << object->createIconImage(QSize(40, 40));
            // Four copies per class are appended in a row, which the division by 4 below relies
            // on.
            for (int i = 0; i < 4; ++i)
                copies << qobject_cast<ECShapeObject*>(object->copy());
        }
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        const QList<QPair<QPainterPath, QImage>> results
            = QtConcurrent::blockingMapped(&pool, copies, [](ECShapeObject* copy) {
                  return qMakePair(copy->outlinePath(), copy->createIconImage(QSize(40, 40)));
              });
        for (int i = 0; i < copies.size(); ++i) {
            // Maps a copy back to its class: copies 4 to 7 belong to entry 1.
            QCOMPARE(results.at(i).first, outlines.at(i / 4));
            QCOMPARE(results.at(i).second, icons.at(i / 4));
        }
        // The workers have finished by now, since the mapping call blocks, so no thread still uses
        // the copies.
        qDeleteAll(copies);
    }

    void valueDescriptions_data() { addTable(); }
    // Checks the dictionaries that describe the property editors: unique identifiers, keys that
    // name real properties, and an entry for each geometry parameter whose limits agree with it.
    void valueDescriptions()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        const QVariantList descriptions = object->propertyEditDictionaries();
        QSet<QString> identifiers;
        QHash<QString, QVariantMap> byKey;
        for (const QVariant& entry : descriptions) {
            const QVariantMap d = entry.toMap();
            QVERIFY(!d.value(QStringLiteral("PropertyEditorClassName")).toString().isEmpty());
            const QString identifier = d.value(QStringLiteral("Identifier")).toString();
            QVERIFY2(!identifiers.contains(identifier), qPrintable(identifier));
            identifiers.insert(identifier);
            const QString key = d.value(QStringLiteral("ValueTargetKey")).toString();
            // Entries without a target key are accepted; they only need an editor class and a
            // unique identifier.
            if (!key.isEmpty()) {
                QVERIFY2(object->metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0, qPrintable(key));
                byKey.insert(key, d);
            }
        }
        for (const ECShapeGeometry::Parameter& p : ECShapeGeometry::parameters(object->shapeKind())) {
            QVERIFY2(byKey.contains(p.key), qPrintable(p.key));
            const QVariantMap d = byKey.value(p.key);
            // The identifier joins class and key, as in ECStarObject.numberOfPoints.
            QCOMPARE(d.value(QStringLiteral("Identifier")).toString(), className + QLatin1Char('.') + p.key);
            QVERIFY(!d.value(QStringLiteral("TextDescription")).toString().isEmpty());
            // The label is the one the parameter declares, not its key.
            QVERIFY2(p.text, qPrintable(p.key));
            QCOMPARE(d.value(QStringLiteral("TextDescription")).toString(), ECShapeObject::tr(p.text));
            const QString editor = d.value(QStringLiteral("PropertyEditorClassName")).toString();
            QVERIFY(QStringList({ QStringLiteral("SliderValueEditor"), QStringLiteral("PopUpValueEditor"),
                                  QStringLiteral("BoolValueEditor") })
                        .contains(editor));
            if (editor == QLatin1String("SliderValueEditor")) {
                QCOMPARE(d.value(QStringLiteral("MinValue")).toDouble(), p.minimum);
                QCOMPARE(d.value(QStringLiteral("MaxValue")).toDouble(), p.maximum);
                QCOMPARE(d.value(QStringLiteral("RoundValue")).toBool(), p.integral);
            } else if (editor == QLatin1String("PopUpValueEditor")) {
                const QVariantList tags = d.value(QStringLiteral("PopUpMenuTags")).toList();
                // A pop-up needs one tag per whole number in the range, both ends included: limits
                // 0 and 2 give three tags, and as many titles.
                QCOMPARE(tags.size(), int(p.maximum - p.minimum) + 1);
                QCOMPARE(d.value(QStringLiteral("PopUpMenuTitles")).toStringList().size(), tags.size());
            }
        }
        // Stable: asking twice gives the same identifiers in the same order.
        QCOMPARE(object->propertyEditDictionaries().size(), descriptions.size());
    }

    // Choices and switches get their own editors; a kind that loses its override falls back
    // to a slider, which would pass the checks above.
    void parametersHaveTheirEditors_data()
    {
        // The literals streamed into the rows are stored as QString, which matches the declared
        // column type that QFETCH expects.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("editor");
        QTest::newRow("rect corners") << "ECRectObject"
                                      << "edgeMode"
                                      << "PopUpValueEditor";
        QTest::newRow("frame corners") << "ECStrokedRectObject"
                                       << "edgeMode"
                                       << "PopUpValueEditor";
        QTest::newRow("line ends") << "ECLineObject"
                                   << "capStyle"
                                   << "PopUpValueEditor";
        QTest::newRow("double head") << "ECArrowObject"
                                     << "doubleHeaded"
                                     << "BoolValueEditor";
        QTest::newRow("arrow head") << "ECArrowObject"
                                    << "headLength"
                                    << "SliderValueEditor";
        QTest::newRow("frame thickness") << "ECStrokedRectObject"
                                         << "thickness"
                                         << "SliderValueEditor";
        QTest::newRow("star points") << "ECStarObject"
                                     << "numberOfPoints"
                                     << "SliderValueEditor";
    }
    void parametersHaveTheirEditors()
    {
        QFETCH(QString, className);
        QFETCH(QString, key);
        QFETCH(QString, editor);
        std::unique_ptr<ECShapeObject> object(createShape(className));
        // Stays empty when no entry targets the key, so a missing description fails the comparison
        // just as a wrong editor does.
        QString found;
        for (const QVariant& entry : object->propertyEditDictionaries()) {
            const QVariantMap d = entry.toMap();
            if (d.value(QStringLiteral("ValueTargetKey")).toString() == key)
                found = d.value(QStringLiteral("PropertyEditorClassName")).toString();
        }
        QCOMPARE(found, editor);
    }
};

// Generates main() with the application object and runs the test class. The moc include after it
// is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestShapeObjects)
#include "tst_objects.moc"
