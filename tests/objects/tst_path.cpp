// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECUndo.h"
#include "helper_objects.h"

#include <QtTest>

#include <bit>

// Tests the path object: how a QPainterPath becomes elements grouped into runs, how elements come
// through archiving, copying and packed storage, and how node edits and mirroring change them.
// halfHeart supplies one open run of curves, and squareWithHole two closed runs whose hole depends
// on the fill rule. outlinePath() follows the object's scale and transform() carries it onto the
// artboard, so a check has to use the right one of the two. Cases that undo need a document for
// its stack, and they close the implicit undo group after an edit to make it a step.
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// Half of a heart, drawn from the top centre down the left side to the bottom tip.
QList<ECPathElement> halfHeart()
{
    // Both ends of the run, (100, 40) and (100, 180), lie on x = 100, the line it is mirrored
    // about later, so the two halves meet without a gap.
    ECPathElement move { ECPathElement::MoveTo, ECPathElement::Corner, QPointF(100, 40), {}, {} };
    // The node at (20, 60) is Smooth: its controls at (20, 10) and (20, 110) lie on one line
    // through it. The second of them is stored as control1 of the next element.
    ECPathElement upper { ECPathElement::CurveTo, ECPathElement::Smooth, QPointF(20, 60), QPointF(80, 0),
                          QPointF(20, 10) };
    ECPathElement lower { ECPathElement::CurveTo, ECPathElement::Corner, QPointF(100, 180), QPointF(20, 110),
                          QPointF(80, 150) };
    return { move, upper, lower };
}

// Both rectangles run in the same direction, so a winding fill would fill the inner one too. The
// hole exists only under the odd-even rule.
QPainterPath squareWithHole()
{
    QPainterPath path;
    path.addRect(0, 0, 100, 100);
    path.addRect(30, 30, 40, 40);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace

class TestPathObject : public QObject {
    Q_OBJECT
private slots:
    void painterPathBecomesElementsAndFrame()
    {
        QPainterPath source = squareWithHole().translated(50, 20);
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(source));
        QVERIFY(object);
        QCOMPARE(object->frame(), QRectF(50, 20, 100, 100));
        QCOMPARE(object->pathRuns().size(), 2);
        // Each rectangle: a move, three lines and a close (the line back is the close).
        for (const QList<ECPathElement>& run : object->pathRuns()) {
            QCOMPARE(run.size(), 5);
            QCOMPARE(run.first().type, ECPathElement::MoveTo);
            QCOMPARE(run.last().type, ECPathElement::Close);
        }
        QVERIFY(!object->windingFill());
        // The outline alone does not carry the frame's position, so transform() is needed to get
        // back to the source's place at (50, 20).
        QCOMPARE(object->transform().map(object->outlinePath()).boundingRect(), source.boundingRect());
        QVERIFY(!ECPathObject::pathObjectWithPainterPath(QPainterPath()));
    }

    void containsFollowsTheFillRuleAndFrame_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        // Object stretched to 200 × 100: the hole spans 60..140 × 30..70.
        QTest::newRow("solid left") << QPointF(20, 50) << true;
        QTest::newRow("hole") << QPointF(100, 50) << false;
        QTest::newRow("solid right") << QPointF(180, 50) << true;
        QTest::newRow("above hole") << QPointF(100, 15) << true;
        QTest::newRow("outside") << QPointF(210, 50) << false;
        // (50, 50) is inside the hole before stretching, 30..70, but left of the stretched one. A
        // test that ignored the scale would give the wrong answer here.
        QTest::newRow("old hole edge now solid") << QPointF(50, 50) << true;
    }
    void containsFollowsTheFillRuleAndFrame()
    {
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(squareWithHole()));
        object->setScale(QSizeF(200, 100));
        QCOMPARE(object->outlinePath().contains(point), inside);
    }

    void curvesAndNodesSurviveArchiveAndCopy()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* object = new ECPathObject(container);
        object->setScale(QSizeF(200, 200));
        object->setPathElements(halfHeart());
        object->setWindingFill(false);
        container->addObject(object);
        // The elements are read back from the object, so the copy and the loaded path are compared
        // with what it really holds.
        const QList<ECPathElement> elements = object->pathElements();
        QCOMPARE(elements.size(), 3);
        QCOMPARE(elements.at(1).nodeType, ECPathElement::Smooth);

        std::unique_ptr<ECBaseObject> copy(object->copy());
        auto* pathCopy = qobject_cast<ECPathObject*>(copy.get());
        QVERIFY(pathCopy);
        QCOMPARE(pathCopy->pathElements(), elements);
        // Changes the copy only. If the two shared their elements, the original would change with
        // it and the next check would fail.
        pathCopy->moveNodeAtIndex(0, QPointF(0, 0));
        QCOMPARE(object->pathElements(), elements);

        DocumentPtr loaded = roundTrip(document.get());
        QVERIFY(loaded);
        auto* back = qobject_cast<ECPathObject*>(loaded->primaryObjectsContainer()->objects().value(0));
        QVERIFY(back);
        QCOMPARE(back->pathElements(), elements);
        QCOMPARE(back->windingFill(), false);
        QCOMPARE(back->outlinePath(), object->outlinePath());
    }

    // A path keeps its points as floats where that loses nothing, doubles otherwise: each
    // value reads back bit for bit, in every place of every kind of element.
    void pointsReadBackBitForBit_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << 12.0;
        QTest::newRow("negative whole") << -32768.0;
        // 16777217 is 2^24 + 1, the first whole number that a 32-bit float cannot hold; as a float
        // it would come back as 16777216.
        QTest::newRow("past a float's whole numbers") << 16777217.0;
        // Compares equal to plain zero, so only a look at the bits shows whether the sign was
        // lost.
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("half") << 0.5;
        QTest::newRow("tenth") << 0.1;
        QTest::newRow("large with a fraction") << 1e12 + 0.25;
    }

    void pointsReadBackBitForBit()
    {
        QFETCH(double, value);
        // Puts the value into x and y of the point and into a control, among small whole numbers
        // that fit a float. One value that does not fit must be enough to keep it exact, and the
        // elements after it must still be read from the right place.
        const QList<ECPathElement> elements {
            { ECPathElement::MoveTo, ECPathElement::Corner, QPointF(value, 3), {}, {} },
            { ECPathElement::LineTo, ECPathElement::Corner, QPointF(4, value), {}, {} },
            { ECPathElement::CurveTo, ECPathElement::Smooth, QPointF(value, value), QPointF(value, 1),
              QPointF(2, value) },
            { ECPathElement::LineTo, ECPathElement::Corner, QPointF(5, 6), {}, {} },
            { ECPathElement::Close, ECPathElement::Corner, {}, {}, {} },
        };
        const QList<ECPathElement> back = ECPackedPathElements(elements).elements();
        QCOMPARE(back.size(), elements.size());
        // Compares bit patterns because == takes 0.0 and -0.0 as equal and QPointF compares with a
        // tolerance. Controls that a line or a close does not use are checked too, and must come
        // back as zero.
        auto bits = [](const ECPathElement& e) {
            QList<quint64> out;
            for (const QPointF& p : { e.point, e.control1, e.control2 })
                out << std::bit_cast<quint64>(p.x()) << std::bit_cast<quint64>(p.y());
            return out;
        };
        for (qsizetype i = 0; i < elements.size(); ++i) {
            QCOMPARE(back.at(i).type, elements.at(i).type);
            QCOMPARE(back.at(i).nodeType, elements.at(i).nodeType);
            QCOMPARE(bits(back.at(i)), bits(elements.at(i)));
        }
    }

    void malformedElementDataIsRefusedNotCrashed()
    {
        ECPathObject object;
        object.setPathElementsData(
            { QVariantMap { { "type", 1 }, { "points", QVariantList { 5, 5 } } }, // line first
              QVariantMap { { "type", 9 } },
              QVariantMap { { "type", 2 }, { "points", QVariantList { 1, 2 } } }, // curve without controls
              QVariantMap { { "type", 1 }, { "points", QVariantList { qQNaN(), 1 } } },
              QVariantMap { { "type", 1 }, { "points", QVariantList { 50, 5 } } }, QVariantMap { { "type", 3 } } });
        const QList<ECPathElement> elements = object.pathElements();
        // Six entries go in and three stay: the line to (5, 5), turned into the move that a run
        // has to begin with, the line to (50, 5) and the close. The unknown type, the curve with a
        // single point and the line with a NaN are left out.
        QCOMPARE(elements.size(), 3);
        QCOMPARE(elements.at(0).type, ECPathElement::MoveTo);
        QCOMPARE(elements.at(0).point, QPointF(5, 5));
        QCOMPARE(elements.at(2).type, ECPathElement::Close);
    }

    void nodeEditsAreUndoable()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        auto* object = new ECPathObject(container);
        object->setScale(QSizeF(200, 200));
        object->setPathElements(halfHeart());
        container->addObject(object);
        ECUndo::closeImplicitGroup(stack);
        const QList<ECPathElement> before = object->pathElements();

        // Moving a node takes its controls along.
        object->moveNodeAtIndex(1, QPointF(30, 70));
        ECUndo::closeImplicitGroup(stack);
        const QList<ECPathElement> moved = object->pathElements();
        QCOMPARE(moved.at(1).point, QPointF(30, 70));
        // The node goes from (20, 60) to (30, 70), so its controls shift by (10, 10), from (20,
        // 10) to (30, 20) and from (20, 110) to (30, 120). control1 of the same element belongs to
        // the node before it and stays.
        QCOMPARE(moved.at(1).control2, before.at(1).control2 + QPointF(10, 10));
        QCOMPARE(moved.at(2).control1, before.at(2).control1 + QPointF(10, 10));
        QCOMPARE(moved.at(1).control1, before.at(1).control1);

        // Making the bottom-left node smooth puts its two controls on one line through it.
        object->setNodeTypeAtIndex(1, ECPathElement::Corner);
        ECUndo::closeImplicitGroup(stack);
        ECPathElement skewed = object->pathElements().at(2);
        skewed.control1 = QPointF(60, 120);
        QList<ECPathElement> edited = object->pathElements();
        edited[2] = skewed;
        // The control at (60, 120) is out of line with the node, which is allowed while the node
        // is a Corner. The switch to Smooth then has something to straighten.
        object->setPathElements(edited);
        object->setNodeTypeAtIndex(1, ECPathElement::Smooth);
        ECUndo::closeImplicitGroup(stack);
        const QList<ECPathElement> smooth = object->pathElements();
        const QPointF p = smooth.at(1).point;
        const QLineF in(p, smooth.at(1).control2), out(p, smooth.at(2).control1);
        // 180 degrees between the two means that the controls point in opposite directions from
        // the node. The absolute value accepts either sign of the angle.
        QVERIFY(std::abs(std::abs(in.angleTo(out)) - 180) < 1e-6);
        // Smoothing turns the control but keeps its distance from the node, here that from (30,
        // 70) to (60, 120), about 58.3.
        QCOMPARE(out.length(), QLineF(p, QPointF(60, 120)).length());

        // Three groups were closed after before was read: the move, the switch to Corner, and the
        // skewed control together with the switch to Smooth.
        for (int i = 0; i < 3; ++i)
            stack->undo();
        QCOMPARE(object->pathElements(), before);
    }

    void removingNodesDropsEmptyRuns()
    {
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(squareWithHole()));
        // The hole's run: a move and three lines; taking away three nodes leaves no segment.
        object->removeNodeAtIndex(5);
        // The outer square holds indexes 0..4, so 5 is where the hole begins, and each removal
        // brings the next node down to 5. After two removals a move, a line and a close are left.
        object->removeNodeAtIndex(5);
        QCOMPARE(object->pathRuns().size(), 2);
        QCOMPARE(object->pathRuns().last().size(), 3);
        object->removeNodeAtIndex(5);
        QCOMPARE(object->pathRuns().size(), 1);
        // With the hole's run gone, the centre of the square is filled.
        QVERIFY(object->outlinePath().contains(QPointF(50, 50)));
    }

    void runsAreListedWithTheirElements()
    {
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(squareWithHole()));
        QList<ECPathElement> elements = object->pathElements();
        elements << halfHeart();
        object->setPathElements(elements);
        const QVariantList runs = object->pathRunsToPathElementsArray();
        // The move at the start of the half heart opens a new run after the two closed ones, which
        // gives runs of 5, 5 and 3 elements.
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs.at(0).toList().size(), 5);
        QCOMPARE(runs.at(2).toList().size(), 3);
        QCOMPARE(runs.at(2).toList().at(1).toMap().value("type").toInt(), int(ECPathElement::CurveTo));
    }

    void mirroringAnOpenRunMakesItSymmetrical()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        auto* object = new ECPathObject(container);
        object->setFrame(QRectF(0, 0, 100, 180));
        object->setPathElements(halfHeart());
        container->addObject(object);
        ECUndo::closeImplicitGroup(stack);
        const QRectF before = object->transform().map(object->outlinePath()).boundingRect();

        QVERIFY(!object->incorporateMirroredPathElements()); // no run chosen
        // There is only run 0, so index 5 is turned down and the choice stays at -1, which means
        // none.
        object->setSelectedRunIndexToMirror(5);
        QCOMPARE(object->selectedRunIndexToMirror(), -1);
        object->setSelectedRunIndexToMirror(0);
        QVERIFY(object->incorporateMirroredPathElements());
        ECUndo::closeImplicitGroup(stack);

        // One closed run: the original three elements, their mirror walked back, a close.
        const QList<QList<ECPathElement>> runs = object->pathRuns();
        QCOMPARE(runs.size(), 1);
        // 3 + 2 + 1 = 6. The mirrored half adds two curves and no move, since it sets out from the
        // point where the original half ended.
        QCOMPARE(runs.first().size(), 6);
        QCOMPARE(runs.first().last().type, ECPathElement::Close);
        // The heart now spans 20..180 on the artboard, symmetrical about x = 100.
        const QPainterPath outline = object->transform().map(object->outlinePath());
        QCOMPARE(outline.boundingRect().left(), before.left());
        QVERIFY(qFuzzyCompare(outline.boundingRect().right(), 200 - before.left()));
        for (const QPointF& p : { QPointF(60, 60), QPointF(90, 120), QPointF(40, 30), QPointF(99, 170) }) {
            QCOMPARE(outline.contains(p), outline.contains(QPointF(200 - p.x(), p.y())));
        }
        // The loop above would also pass if all its points were outside. This point right of the
        // axis shows that the mirrored half is really filled.
        QVERIFY(outline.contains(QPointF(140, 80)));
        // A single undo must restore the elements and the frame together, or the half heart would
        // come back stretched.
        stack->undo();
        QCOMPARE(object->pathRuns().first().size(), 3);
        QCOMPARE(object->transform().map(object->outlinePath()).boundingRect(), before);
    }

    void mirroringAClosedRunAddsItsImage()
    {
        QPainterPath triangle;
        triangle.moveTo(0, 0);
        triangle.lineTo(50, 50);
        triangle.lineTo(0, 100);
        triangle.closeSubpath();
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(triangle));
        // A closed run has no open ends to join, so its image becomes a second run. Mirrored about
        // the right edge, x = 50, the triangle gets a partner at 50..100 that touches it at (50,
        // 50), and (50, 10) falls in the gap above.
        object->setSelectedRunIndexToMirror(0);
        QVERIFY(object->incorporateMirroredPathElements());
        QCOMPARE(object->pathRuns().size(), 2);
        QCOMPARE(object->frame(), QRectF(0, 0, 100, 100));
        const QPainterPath outline = object->outlinePath();
        QVERIFY(outline.contains(QPointF(10, 50)));
        QVERIFY(outline.contains(QPointF(90, 50)));
        QVERIFY(!outline.contains(QPointF(50, 10)));
    }

    void iconHasShadingAndDescriptionsResolve()
    {
        std::unique_ptr<ECPathObject> object(ECPathObject::pathObjectWithPainterPath(squareWithHole()));
        QVERIFY(distinctOpaqueColours(object->createIconImage(QSize(32, 32))) > 1);
        // A path without elements still needs an icon with more than one colour.
        ECPathObject empty;
        QVERIFY(distinctOpaqueColours(empty.createIconImage(QSize(32, 32))) > 1);
        for (const QVariant& entry : object->propertyEditDictionaries()) {
            // The key is looked up among the declared Qt properties, so a dotted key path would
            // fail here.
            const QString key = entry.toMap().value("ValueTargetKey").toString();
            if (!key.isEmpty())
                QVERIFY2(object->metaObject()->indexOfProperty(key.toLatin1()) >= 0, qPrintable(key));
        }
    }
};

QTEST_MAIN(TestPathObject)
#include "tst_path.moc"
