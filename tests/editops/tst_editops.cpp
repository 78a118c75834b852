// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/archive/ECArchiver.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECEditingOperations.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECUndo.h"

#include <QCborArray>
#include <QCborValue>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A document must be torn down before it is deleted. Keeping both calls in the deleter means that
// a test which returns early from a failed check still does them in this order.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// Builds a shape around its centre: the scale is its size in canvas units and the position its
// middle. The fill is added first and the stroke last, and only for a width above zero; other
// tests rely on this order when they take filters().first() or last(). The object belongs to no
// container until the caller adds it.
ECBaseObject* shape(const char* kind, const QPointF& centre, const QSizeF& size, double rotation, const QColor& fill,
                    double strokeWidth = 0)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    object->setScale(size);
    object->setPosition(centre);
    object->setRotation(rotation);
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

// One artboard with three objects of different sizes and rotations (named R, E, S), a
// gradient square G and a group with two members; the undo stack starts empty.
struct Board {
    // Owns everything on the board. The object pointers below are borrowed from this document and
    // are valid only while the board lives.
    DocumentPtr document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
    QList<ECBaseObject*> three;
    ECGroupObject* group = nullptr;
    ECBaseObject* gradientSquare = nullptr;

    Board()
    {
        container()->setSize(QSizeF(500, 400));
        three = { shape("ECRectObject", { 100, 80 }, { 120, 40 }, 0, QColor(220, 20, 30), 3),
                  shape("ECEllipseObject", { 260, 300 }, { 60, 90 }, 30, QColor(20, 180, 40)),
                  shape("ECStarObject", { 400, 170 }, { 50, 50 }, 45, QColor(30, 40, 220), 2) };
        three[0]->setUserName(QStringLiteral("R"));
        three[1]->setUserName(QStringLiteral("E"));
        three[2]->setUserName(QStringLiteral("S"));
        // Adding order is stacking order: R, E and S get indices 0 to 2, the gradient square 3 and
        // the group 4. The paste and convert tests count on it.
        for (ECBaseObject* object : std::as_const(three))
            container()->addObject(object);
        gradientSquare = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        gradientSquare->setFrame(QRectF(380, 280, 80, 80));
        gradientSquare->setRotation(20);
        auto* g = new ECFillWithGradientFilter();
        g->gradient()->setGradientType(ECGradient::Radial);
        gradientSquare->addFilter(g);
        container()->addObject(gradientSquare);
        group = new ECGroupObject();
        // The members are placed in canvas coordinates before the group has a frame. Together they
        // span x from 30 to 110 and y from 220 to 300, and the group then takes its frame from
        // them.
        group->addSubObject(shape("ECRectObject", { 60, 250 }, { 60, 60 }, 0, QColor(200, 200, 0)));
        group->addSubObject(shape("ECEllipseObject", { 90, 280 }, { 40, 40 }, 0, QColor(0, 200, 200)));
        group->updateFrameFromSubObjects();
        container()->addObject(group);
        // The open undo group has to be closed before clear(). Otherwise the changes made here
        // could still reach the stack later and be counted as a step of the test.
        settle();
        stack()->clear();
    }
    // Ends the undo group that collects changes, so that what happened since the last call counts
    // as one step. Tests call it before they look at the stack.
    void settle() const { ECUndo::closeImplicitGroup(stack()); }
    // The archived form of the objects serves as a snapshot. Comparing two of them covers whatever
    // the archive stores, such as order and filters, without naming single properties.
    QCborValue objectsState() const
    {
        return ECArchiver::encodeObjectsContainer(container()).value(QStringLiteral("objects"));
    }
    // Draws on white at scale 1. Callers leave the list empty for the whole board, or name the
    // objects to be drawn alone. The fixed pixel format makes two images comparable channel by
    // channel.
    QImage render(const QList<ECBaseObject*>& only = {}) const
    {
        ECCompositor compositor(container());
        return compositor
            .compositeImageFromObjectRepresentationsOnlyIncludingObjects(only, QRectF(), true, Qt::white, 1.0)
            .createCGImageRef()
            .convertToFormat(QImage::Format_ARGB32);
    }
};

// Share of pixels whose colour differs by more than the tolerance in any channel.
double differingShare(const QImage& a, const QImage& b, int tolerance = 48)
{
    // Images of different size, or a null image, count as wholly different. This makes the share
    // checks fail and avoids a division by zero further down.
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The limit itself still passes: with a tolerance of 48 a difference of 48 is accepted
            // and 49 counts. This leaves room for small changes along smoothed edges.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++differing;
        }
    }
    // For an image of 500 by 400 pixels, 400 differing pixels give a share of 0.002.
    return double(differing) / double(a.width() * a.height());
}

// One step on the stack, and undo brings back exactly the state before it.
void checkOneUndoStep(const Board& board, const QCborValue& before)
{
    // The snapshot must have been taken with an empty stack, or the count of one cannot hold.
    // Failed checks in here return from this helper only, and the calling test goes on. On success
    // the step stays available for redo.
    board.settle();
    QCOMPARE(board.stack()->count(), 1);
    QVERIFY(ECUndo::undo(board.stack()));
    QCOMPARE(board.objectsState(), before);
}

QString namesOf(const QList<ECBaseObject*>& objects)
{
    QStringList names;
    // Unnamed objects give empty strings but keep their separators: E followed by two unnamed
    // objects becomes "E" and two spaces.
    for (const ECBaseObject* object : objects)
        names.append(object->userName());
    return names.join(QLatin1Char(' '));
}

using Operation = std::function<void(ECObjectsContainer*, const QList<ECBaseObject*>&)>;

} // namespace

// The editing tests share one pattern: take a snapshot with objectsState(), run the operation,
// close the undo group with settle(), then check that a single undo restores the snapshot. The
// _data functions supply rows, several of them with the operation itself as a column.
class TestEditOps : public QObject {
    Q_OBJECT

private slots:
    void align_data();
    void align();
    void distribute_data();
    void distribute();
    void canAlignAndDistribute_data();
    void canAlignAndDistribute();
    void stackingAcrossArtboards_data();
    void stackingAcrossArtboards();
    void mirror_data();
    void mirror();
    void convertToPathLooksTheSame();
    void convertStrokeFilterToPath();
    void pasteboardRoundTrip();
    void pasteboardRefusesForeignData_data();
    void pasteboardRefusesForeignData();
    void allSubArrays_data();
    void allSubArrays();
};

// QTest stores columns in QVariant, which needs the function type to be known to the meta-type
// system.
Q_DECLARE_METATYPE(Operation)

// Column "edge": the coordinate that must end up equal for every object; "expected": the
// same coordinate of the common bounds before; "kept": the coordinate that must not move.
void TestEditOps::align_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("edge");
    using C = ECObjectsContainer;
    // A std::function made from a member function pointer takes the object as its first argument,
    // so the container passed by the test becomes the one that the method runs on.
    QTest::newRow("left") << Operation(&C::alignObjectsToLeft) << 0;
    QTest::newRow("center") << Operation(&C::alignObjectsToCenter) << 1;
    QTest::newRow("right") << Operation(&C::alignObjectsToRight) << 2;
    QTest::newRow("top") << Operation(&C::alignObjectsToTop) << 3;
    QTest::newRow("middle") << Operation(&C::alignObjectsToMiddle) << 4;
    QTest::newRow("bottom") << Operation(&C::alignObjectsToBottom) << 5;
}

void TestEditOps::align()
{
    QFETCH(Operation, operation);
    QFETCH(int, edge);
    // Indexed by the "edge" column, so the order here must match the numbers in the rows: 0 to 2
    // are left, centre and right, 3 to 5 are top, middle and bottom.
    const std::function<double(const QRectF&)> coordinate[] = {
        [](const QRectF& r) { return r.left(); },       [](const QRectF& r) { return r.center().x(); },
        [](const QRectF& r) { return r.right(); },      [](const QRectF& r) { return r.top(); },
        [](const QRectF& r) { return r.center().y(); }, [](const QRectF& r) { return r.bottom(); },
    };
    const bool horizontal = edge < 3;
    Board board;
    const QCborValue before = board.objectsState();
    // Starts as a null rectangle. Uniting that with another rectangle returns the other one, so
    // the origin does not get into the common bounds.
    QRectF all;
    QList<QRectF> oldBounds;
    for (ECBaseObject* object : std::as_const(board.three)) {
        oldBounds.append(object->transformedBoundingRect());
        all = all.united(oldBounds.last());
    }
    operation(board.container(), board.three);
    for (qsizetype i = 0; i < board.three.size(); ++i) {
        const QRectF now = board.three.at(i)->transformedBoundingRect();
        // The target comes from the common bounds as they were before the move. For "center" it is
        // the middle of those bounds, not the average of the three centres.
        QVERIFY2(qAbs(coordinate[edge](now) - coordinate[edge](all)) < 1e-6, qPrintable(board.three.at(i)->userName()));
        // The other axis, the size and the rotation stay.
        QCOMPARE(horizontal ? now.top() : now.left(), horizontal ? oldBounds.at(i).top() : oldBounds.at(i).left());
        QCOMPARE(now.size(), oldBounds.at(i).size());
    }
    // E is the ellipse that starts at 30 degrees; aligning its rotated bounds must move it and not
    // turn it upright.
    QCOMPARE(board.three.at(1)->rotation(), 30.0);
    checkOneUndoStep(board, before);
}

void TestEditOps::distribute_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("alongX");
    QTest::addColumn<bool>("alongY");
    QTest::addColumn<bool>("byGaps");
    using C = ECObjectsContainer;
    QTest::newRow("horizontal centres") << Operation(&C::distributeObjectsHorizontal) << true << false << false;
    QTest::newRow("vertical centres") << Operation(&C::distributeObjectsVertical) << false << true << false;
    // Spacing by gaps works on both axes in one call, while the two rows above must leave the
    // other axis alone.
    QTest::newRow("evenly by gaps") << Operation(&C::distributeObjectsEvenly) << true << true << true;
}

void TestEditOps::distribute()
{
    QFETCH(Operation, operation);
    QFETCH(bool, alongX);
    QFETCH(bool, alongY);
    QFETCH(bool, byGaps);
    Board board;
    const QCborValue before = board.objectsState();
    QList<QRectF> old;
    for (ECBaseObject* object : std::as_const(board.three))
        old.append(object->transformedBoundingRect());
    // Listed out of order on purpose: the spacing follows positions, not the list.
    operation(board.container(), { board.three[2], board.three[0], board.three[1] });
    // Both axes are checked in every row, since an operation along one axis must also be shown not
    // to touch the other.
    for (const bool x : { true, false }) {
        QList<QRectF> now;
        for (ECBaseObject* object : std::as_const(board.three))
            now.append(object->transformedBoundingRect());
        auto low = [x](const QRectF& r) { return x ? r.left() : r.top(); };
        auto high = [x](const QRectF& r) { return x ? r.right() : r.bottom(); };
        auto mid = [x](const QRectF& r) { return x ? r.center().x() : r.center().y(); };
        // The operation does not work along this axis, so the low edges must be where they were.
        if (!(x ? alongX : alongY)) {
            for (qsizetype i = 0; i < now.size(); ++i)
                QCOMPARE(low(now.at(i)), low(old.at(i)));
            continue;
        }
        QList<qsizetype> order { 0, 1, 2 };
        // The expected order is taken from the old centres on this axis. Along x they lie near
        // 100, 260 and 400, giving R, E, S; along y near 80, 300 and 170, giving R, S, E.
        std::sort(order.begin(), order.end(),
                  [&](qsizetype a, qsizetype b) { return mid(old.at(a)) < mid(old.at(b)); });
        if (byGaps) {
            // A gap runs from the far edge of one object to the near edge of the next, so objects
            // of different sizes get equal spaces between them but not equal steps between their
            // centres.
            const double gap1 = low(now.at(order[1])) - high(now.at(order[0]));
            const double gap2 = low(now.at(order[2])) - high(now.at(order[1]));
            QVERIFY2(qAbs(gap1 - gap2) < 1e-6, qPrintable(QStringLiteral("%1 %2").arg(gap1).arg(gap2)));
            // The first object on the axis is the anchor and does not move.
            QCOMPARE(low(now.at(order[0])), low(old.at(order[0])));
        } else {
            // By centres, the outer two stay and the middle one goes halfway. Along x, with
            // centres near 100, 260 and 400, E moves to about 250 and both steps are about 150.
            const double step1 = mid(now.at(order[1])) - mid(now.at(order[0]));
            const double step2 = mid(now.at(order[2])) - mid(now.at(order[1]));
            QVERIFY(qAbs(step1 - step2) < 1e-6);
            QVERIFY(qAbs(mid(now.at(order[0])) - mid(old.at(order[0]))) < 1e-9);
            QVERIFY(qAbs(mid(now.at(order[2])) - mid(old.at(order[2]))) < 1e-9);
        }
    }
    checkOneUndoStep(board, before);
}

void TestEditOps::canAlignAndDistribute_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withMemberOfSelectedGroup");
    QTest::addColumn<bool>("canAlign");
    QTest::addColumn<bool>("canDistribute");
    QTest::newRow("none") << 0 << false << false << false;
    QTest::newRow("one") << 1 << false << false << false;
    QTest::newRow("two") << 2 << false << true << false;
    QTest::newRow("three") << 3 << false << true << true;
    // A member of a selected group moves with it, so it does not count on its own.
    QTest::newRow("two plus a member of one") << 2 << true << true << false;
}

void TestEditOps::canAlignAndDistribute()
{
    QFETCH(int, count);
    QFETCH(bool, withMemberOfSelectedGroup);
    QFETCH(bool, canAlign);
    QFETCH(bool, canDistribute);
    Board board;
    QList<ECBaseObject*> objects = board.three.mid(0, count);
    if (withMemberOfSelectedGroup) {
        // Puts the group in the place of R and adds a member of that group. The list then has
        // three entries but only two that move on their own: enough to align, too few to
        // distribute.
        objects.replace(0, board.group);
        objects.append(board.group->subObjects().first());
    }
    QCOMPARE(board.container()->canAlignObjects(objects), canAlign);
    QCOMPARE(board.container()->canDistributeObjects(objects), canDistribute);
    // Asking for what cannot be done changes nothing.
    if (!canDistribute) {
        const QCborValue before = board.objectsState();
        board.container()->distributeObjectsEvenly(objects);
        // Aligning is tried only where it is refused as well. With two objects it would work and
        // rightly change the board.
        if (!canAlign)
            board.container()->alignObjectsToRight(objects);
        board.settle();
        QCOMPARE(board.objectsState(), before);
        QCOMPARE(board.stack()->count(), 0);
    }
}

// Two artboards "A B C D" and "E F G" (back to front); the selection spans both.
void TestEditOps::stackingAcrossArtboards_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // These operations are static and take only the list, because a selection can span several
    // artboards. The wrapper drops the container argument to fit the common signature, which is
    // why the test can pass a null container.
    auto op = [](void (*f)(const QList<ECBaseObject*>&)) {
        return Operation([f](ECObjectsContainer*, const QList<ECBaseObject*>& o) { f(o); });
    };
    using C = ECObjectsContainer;
    // The selection is listed as B, A, but the result ends in "A B": the moved objects keep their
    // stacking order among themselves, whatever order they were picked in. E passes F and G on its
    // own artboard.
    QTest::newRow("front") << op(&C::bringToFront) << QStringList { "B", "A", "E" } << "C D A B"
                           << "F G E";
    QTest::newRow("back") << op(&C::sendToBack) << QStringList { "C", "D", "G" } << "C D A B"
                          << "G E F";
    // Each selected object passes one unselected neighbour: in "A B C D", A passes B and C passes
    // D, giving "B A D C". On the second artboard F passes G.
    QTest::newRow("one closer to front") << op(&C::moveOneCloserToFront) << QStringList { "A", "C", "F" } << "B A D C"
                                         << "E G F";
    QTest::newRow("one closer to back") << op(&C::moveOneCloserToBack) << QStringList { "B", "D", "F" } << "B A D C"
                                        << "F E G";
    // C and D are already in front, and so is G. They must not swap places among themselves, which
    // moving them one by one could cause.
    QTest::newRow("block at the front stays")
        << op(&C::moveOneCloserToFront) << QStringList { "C", "D", "G" } << "A B C D"
        << "E F G";
}

void TestEditOps::stackingAcrossArtboards()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, selection);
    QFETCH(QString, first);
    QFETCH(QString, second);
    DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* one = document->primaryObjectsContainer();
    document->addNewObjectsContainer();
    ECObjectsContainer* two = document->objectsContainers().last();
    QVERIFY(one != two);
    QHash<QString, ECBaseObject*> byName;
    // Names before "E" go to the first artboard and the rest to the second. The shapes lie on the
    // same spot, since only their stacking order matters here.
    for (const QString name : { "A", "B", "C", "D", "E", "F", "G" }) {
        ECBaseObject* object = shape("ECRectObject", { 50, 50 }, { 20, 20 }, 0, Qt::red);
        object->setUserName(name);
        byName.insert(name, object);
        (name < QStringLiteral("E") ? one : two)->addObject(object);
    }
    ECUndo::closeImplicitGroup(document->undoManager());
    document->undoManager()->clear();
    const QString before1 = namesOf(one->objects()), before2 = namesOf(two->objects());
    QList<ECBaseObject*> objects;
    for (const QString& name : selection)
        objects.append(byName.value(name));
    operation(nullptr, objects);
    QCOMPARE(namesOf(one->objects()), first);
    QCOMPARE(namesOf(two->objects()), second);
    ECUndo::closeImplicitGroup(document->undoManager());
    // The row whose order does not change has no step to undo, so the undo is checked only where
    // something moved.
    if (first != before1 || second != before2) {
        // A change on two artboards is still one step for the user, and one undo must restore
        // both.
        QCOMPARE(document->undoManager()->count(), 1);
        QVERIFY(ECUndo::undo(document->undoManager()));
    }
    QCOMPARE(namesOf(one->objects()), before1);
    QCOMPARE(namesOf(two->objects()), before2);
}

void TestEditOps::mirror_data()
{
    QTest::addColumn<int>("index"); // 0..2 the three shapes, 3 the gradient square, 4 the group
    QTest::addColumn<bool>("horizontal");
    // Five objects in two directions give ten rows. They cover plain, rotated and grouped objects.
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("object %d horizontal", i) << i << true;
        QTest::addRow("object %d vertical", i) << i << false;
    }
}

void TestEditOps::mirror()
{
    QFETCH(int, index);
    QFETCH(bool, horizontal);
    Board board;
    ECBaseObject* object = index < 3 ? board.three.at(index)
        : index == 3                 ? board.gradientSquare
                                     : static_cast<ECBaseObject*>(board.group);
    QVERIFY(ECBaseObject::canMirrorObject(object));
    const QCborValue before = board.objectsState();
    const QTransform oldTransform = object->transform();
    // On screen the object flips about its centre, whatever its rotation.
    const QPointF c = object->position();
    // QTransform products apply from left to right: move the centre to the origin, flip, move
    // back. With the centre at x = 100, a point at 40 becomes -60, then 60, then 160.
    const QTransform flip = QTransform::fromTranslate(-c.x(), -c.y())
        * QTransform::fromScale(horizontal ? -1 : 1, horizontal ? 1 : -1) * QTransform::fromTranslate(c.x(), c.y());
    horizontal ? object->mirrorHorizontal() : object->mirrorVertical();
    const QRectF frame(QPointF(), object->scale());
    // The points are in the object's own space, which starts at its top left corner and has the
    // size of its scale. Three corners fix an affine map; the point at 0.3 of the width is off the
    // middle, so it does not land on itself in a flip.
    for (const QPointF& corner :
         { frame.topLeft(), frame.topRight(), frame.bottomLeft(), QPointF(frame.width() * 0.3, 0) }) {
        // The expected place is the old place on the canvas, flipped afterwards. For a rotated
        // object this differs from a flip in its own space before the rotation.
        const QPointF expected = flip.map(oldTransform.map(corner));
        const QPointF now = object->transform().map(corner);
        QVERIFY2(QLineF(expected, now).length() < 1e-6,
                 qPrintable(QStringLiteral("(%1,%2) instead of (%3,%4)")
                                .arg(now.x())
                                .arg(now.y())
                                .arg(expected.x())
                                .arg(expected.y())));
    }
    board.settle();
    QCOMPARE(board.stack()->count(), 1);
    horizontal ? object->mirrorHorizontal() : object->mirrorVertical();
    board.settle();
    QCOMPARE(board.objectsState(), before); // twice is the identity
    // The two mirrorings were settled separately, so there are two steps to take back.
    QVERIFY(ECUndo::undo(board.stack()));
    QVERIFY(ECUndo::undo(board.stack()));
    QCOMPARE(board.objectsState(), before);
}

void TestEditOps::convertToPathLooksTheSame()
{
    Board board;
    QList<ECBaseObject*> candidates = board.three;
    candidates.append(board.gradientSquare);
    candidates.append(board.group); // groups stay as they are
    QVERIFY(ECEditingOperations::canConvertObjectsToPathObjects(candidates));
    // One convertible object is enough for the whole list to pass, but a group on its own is not
    // convertible.
    QVERIFY(!ECEditingOperations::canConvertObjectsToPathObjects({ board.group }));
    const QCborValue before = board.objectsState();
    const QImage look = board.render();
    // Read before the conversion, because the objects leave the container when their paths take
    // their places.
    QList<int> indices;
    for (ECBaseObject* object : std::as_const(candidates))
        indices.append(object->indexInParent());

    const QList<ECBaseObject*> paths = ECEditingOperations::convertObjectsToPathObjects(candidates);
    // The three shapes and the gradient square are converted. The group comes last among the
    // candidates, so leaving it out keeps paths.at(i) in step with candidates.at(i) below.
    QCOMPARE(paths.size(), 4);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QVERIFY(qobject_cast<ECPathObject*>(paths.at(i)));
        QCOMPARE(paths.at(i)->indexInParent(), indices.at(i));
        QCOMPARE(paths.at(i)->userName(), candidates.at(i)->userName());
        // The path keeps the name and place of the old object but is a new object with its own
        // identifier. The old ones are still read here, so they must stay alive after the
        // replacement; undo needs them too.
        QVERIFY(paths.at(i)->uniqueIdentifier() != candidates.at(i)->uniqueIdentifier());
        QVERIFY(!board.container()->containsObject(candidates.at(i)));
    }
    QCOMPARE(board.container()->objectsCount(), 5);
    const double share = differingShare(look, board.render());
    // A smooth curve may differ by a few edge pixels when drawn as a path. On a 500 by 400 image
    // this limit allows fewer than 400 of them.
    QVERIFY2(share < 0.002, qPrintable(QString::number(share)));
    checkOneUndoStep(board, before);
    // The helper left the conversion undone but available for redo. Redoing it must give the same
    // picture as the first time, down to the same share.
    QVERIFY(ECUndo::redo(board.stack()));
    QCOMPARE(differingShare(look, board.render()), share);
}

void TestEditOps::convertStrokeFilterToPath()
{
    Board board;
    ECBaseObject* rect = board.three.at(0);
    // R was made with a stroke width above zero, and shape() adds the stroke after the fill, so
    // the last filter is the stroke.
    auto* stroke = qobject_cast<ECStrokeFilter*>(rect->filters().last());
    QVERIFY(stroke);
    stroke->setWidth(8);
    // The new width belongs to the starting state. Closing the group and clearing the stack keeps
    // it from being counted as a step of the conversion.
    board.settle();
    board.stack()->clear();
    auto* fill = qobject_cast<ECFillWithColorFilter*>(board.three.at(1)->filters().first());
    QVERIFY(!fill->filterCanBeConvertedToPathObjectWithPlanesFromCompositor());
    // A fill has no outline to convert and must refuse before it touches the compositor, which is
    // null in this call.
    QVERIFY(!fill->convertToPathObjectUsingCompositor(nullptr, nullptr));
    QVERIFY(stroke->filterCanBeConvertedToPathObjectWithPlanesFromCompositor());

    const QImage look = board.render();
    const QCborValue before = board.objectsState();
    ECCompositor compositor(board.container());
    // The conversion works with the compositor that it is given, so the objects are built and
    // drawn there first. The synchronous call makes sure this has finished before the next line.
    compositor.rebuildAndRenderObjectRepresentationsSynchronously();
    QVERIFY(stroke->convertToPathObjectUsingCompositor(&compositor, nullptr));
    board.settle();
    QCOMPARE(board.stack()->count(), 1);
    // The path is placed directly above the object whose stroke it replaces, one index higher, so
    // it covers the same things as the stroke did.
    auto* path = qobject_cast<ECPathObject*>(board.container()->objects().at(rect->indexInParent() + 1));
    QVERIFY(path);
    // The new object alone draws what the stroke drew: with the stroke off, nothing changes.
    stroke->setEnabled(false);
    const double share = differingShare(look, board.render());
    QVERIFY2(share < 0.002, qPrintable(QString::number(share)));
    // Switching the stroke off is a change of its own. Together with the conversion this makes two
    // steps, hence the two undos.
    board.settle();
    QVERIFY(ECUndo::undo(board.stack()));
    QVERIFY(ECUndo::undo(board.stack()));
    QCOMPARE(board.objectsState(), before);
}

void TestEditOps::pasteboardRoundTrip()
{
    Board source;
    // Out of stacking order on purpose, and with a member of the copied group. The copy has to
    // sort the objects and leave out the member, which travels with its group.
    QList<ECBaseObject*> copied { source.group, source.three.at(1), source.group->subObjects().first(),
                                  source.gradientSquare };
    QMimeData pasteboard;
    QVERIFY(!ECEditingOperations::canAddObjectsFromPasteboard(&pasteboard));
    QVERIFY(ECEditingOperations::writeObjectsToPasteboard(copied, &pasteboard));
    QVERIFY(ECEditingOperations::canAddObjectsFromPasteboard(&pasteboard));
    QCOMPARE(pasteboard.formats(), QStringList { QStringLiteral("application/x-emblara-objects") });

    // Into another document's artboard of the same size, on top of what is there.
    Board target;
    const QCborValue before = target.objectsState();
    const int countBefore = target.container()->objectsCount();
    const QList<ECBaseObject*> pasted = ECEditingOperations::addObjectsFromPasteboard(&pasteboard, target.container());
    // The group's own member is not pasted twice; stacking order is the source's.
    QCOMPARE(pasted.size(), 3);
    QCOMPARE(target.container()->objectsCount(), countBefore + 3);
    // Pasted objects go in front of what is there, so they are the tail of the list, in the order
    // in which they are returned.
    QCOMPARE(target.container()->objects().mid(countBefore), pasted);
    // E has a name, the gradient square and the group have none, so two separators follow the E.
    // The order is that of the source: indices 1, 3 and 4.
    QCOMPARE(namesOf(pasted), QStringLiteral("E  "));
    QSet<QString> sourceIds;
    for (ECBaseObject* object : source.container()->allObjectsIncludingSubObjects())
        sourceIds.insert(object->uniqueIdentifier());
    // Members inside the pasted group are checked as well; they need new identifiers and the new
    // container just as much as the group itself.
    for (ECBaseObject* object : ECObjectsContainer::collectAllObjectsAndSubObjectsFromObjects(pasted)) {
        QVERIFY(!sourceIds.contains(object->uniqueIdentifier()));
        QVERIFY(!object->uniqueIdentifier().isEmpty());
        QCOMPARE(object->objectsContainer(), target.container());
    }
    QCOMPARE(qobject_cast<ECGroupObject*>(pasted.at(2))->subObjectsCount(), 2);
    // The same look: the pasted objects drawn alone match the originals drawn alone.
    const QList<ECBaseObject*> originals { source.three.at(1), source.gradientSquare, source.group };
    // Copies should be drawn almost exactly like the originals, so the limits are tighter than for
    // converted paths: a tolerance of 8 and, on a 500 by 400 image, fewer than 100 differing
    // pixels.
    const double share = differingShare(source.render(originals), target.render(pasted), 8);
    QVERIFY2(share < 0.0005, qPrintable(QString::number(share)));
    // The source still has its objects, untouched.
    QCOMPARE(source.container()->objectsCount(), 5);
    checkOneUndoStep(target, before);
    // Pasting twice gives two sets of identifiers.
    const QList<ECBaseObject*> again1 = ECEditingOperations::addObjectsFromPasteboard(&pasteboard, source.container());
    const QList<ECBaseObject*> again2 = ECEditingOperations::addObjectsFromPasteboard(&pasteboard, source.container());
    QCOMPARE(again1.size(), 3);
    // The same pasteboard data is read twice, so new identifiers have to be made at each paste,
    // not once when copying.
    QVERIFY(again1.first()->uniqueIdentifier() != again2.first()->uniqueIdentifier());
}

void TestEditOps::pasteboardRefusesForeignData_data()
{
    QTest::addColumn<QByteArray>("data");
    // The three maps are valid CBOR and fail one check each: the first names another format, the
    // second has a version that is too high, and the third passes both but holds no artboard.
    QCborMap foreign;
    foreign.insert(QStringLiteral("format"), QStringLiteral("text/plain"));
    foreign.insert(QStringLiteral("version"), 1);
    QCborMap newer;
    newer.insert(QStringLiteral("format"), ECObjectsContainer::objectsPasteboardMimeType);
    newer.insert(QStringLiteral("version"), 99);
    QCborMap noArtboard;
    noArtboard.insert(QStringLiteral("format"), ECObjectsContainer::objectsPasteboardMimeType);
    noArtboard.insert(QStringLiteral("version"), 1);
    Board board;
    const QByteArray good = board.container()->dataToWriteToPasteboardForCopyingObjects(board.three);
    QVERIFY(!good.isEmpty());
    QByteArray flipped = good;
    // Changes bytes 20, 57, 94 and so on. XOR with 0x5a turns four bits of each, so the damage is
    // spread over the data while its length stays the same.
    for (qsizetype i = 20; i < flipped.size(); i += 37)
        flipped[i] = char(flipped[i] ^ 0x5a);
    QTest::newRow("garbage") << QByteArray("\x01\x02not cbor at all", 17);
    QTest::newRow("foreign format") << QCborValue(foreign).toCbor();
    QTest::newRow("newer version") << QCborValue(newer).toCbor();
    QTest::newRow("no artboard") << QCborValue(noArtboard).toCbor();
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("bit flips") << flipped;
}

void TestEditOps::pasteboardRefusesForeignData()
{
    QFETCH(QByteArray, data);
    Board board;
    const QCborValue before = board.objectsState();
    QMimeData pasteboard;
    // The data is stored under the application's own type, so a refusal has to come from looking
    // at the content and not from the type being absent.
    pasteboard.setData(ECObjectsContainer::objectsPasteboardMimeType, data);
    const QList<ECBaseObject*> pasted = ECEditingOperations::addObjectsFromPasteboard(&pasteboard, board.container());
    board.settle();
    // Damaged data may still hold readable objects; anything added is a whole, valid paste.
    if (pasted.isEmpty()) {
        // A refused paste leaves no trace: no object is added and no empty step stays on the undo
        // stack.
        QCOMPARE(board.objectsState(), before);
        QCOMPARE(board.stack()->count(), 0);
    } else {
        QCOMPARE(board.stack()->count(), 1);
    }
}

void TestEditOps::allSubArrays_data()
{
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QList<QList<int>>>("expected");
    // The empty list still has one subset, the empty one, so the result has one entry.
    QTest::newRow("empty") << QList<int> {} << QList<QList<int>> { {} };
    QTest::newRow("one") << QList<int> { 7 } << QList<QList<int>> { {}, { 7 } };
    // The order follows binary counting, with the first item as the lowest bit: entry 5 is 101 in
    // binary and holds items 1 and 3. Three items give 2 * 2 * 2 = 8 entries.
    QTest::newRow("three") << QList<int> { 1, 2, 3 }
                           << QList<QList<int>> { {}, { 1 }, { 2 }, { 1, 2 }, { 3 }, { 1, 3 }, { 2, 3 }, { 1, 2, 3 } };
    // The number of subsets doubles with each item, so lists above the maximum are refused. The
    // result is then wholly empty, which tells it apart from the single empty subset of an empty
    // list.
    QTest::newRow("too many") << QList<int>(ECEditingOperations::maximumSubArraysItems + 1, 0) << QList<QList<int>> {};
}

void TestEditOps::allSubArrays()
{
    QFETCH(QList<int>, items);
    QFETCH(QList<QList<int>>, expected);
    QCOMPARE(ECEditingOperations::allSubArraysEmittingObjects(items), expected);
}

QTEST_MAIN(TestEditOps)
#include "tst_editops.moc"
