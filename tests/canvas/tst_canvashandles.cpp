// SPDX-License-Identifier: GPL-3.0-or-later
// The grips must sit on the selection's frame at every zoom, turn and artboard place, be found
// under the mouse, show the arrow that points their way, and keep their objects across updates.
#include "core/canvas/ECCanvasHandles.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include "helper_CanvasFixture.h"

#include <QLineF>
#include <QtTest>

namespace {

// Checks the grips against positions worked out separately from the objects. The fake host holds
// the view transform, the selected objects and the object with colour stops in open fields, and
// hands them out through three const methods. Each row fills the host, calls refresh() and
// compares place, cursor and hit test of the resize grips, then of the rotate grip. After that the
// test edits the fields and refreshes again to see the handles kept, moved and finally dropped. A
// change of the host is followed by refresh() before the grips are read.
class FakeHost : public ECCanvasHandles::Host {
public:
    ECCanvasViewTransform transform;
    QList<ECBaseObject*> objects;
    // Null means that no colour stops are shown, as in the rows without a gradient.
    ECBaseObject* colorStops = nullptr;

    ECCanvasViewTransform handlesViewTransform() const override { return transform; }
    QList<ECBaseObject*> handlesTransformableObjects() const override { return objects; }
    ECBaseObject* handlesColorStopsObject() const override { return colorStops; }
};

// An absolute distance in view points: a relative comparison would be too strict for coordinates
// near zero.
bool close(const QPointF& a, const QPointF& b) { return QLineF(a, b).length() < 1e-6; }

} // namespace

class TestCanvasHandles : public QObject {
    Q_OBJECT

private slots:
    void gripsSitOnTheFrame_data();
    void gripsSitOnTheFrame();
};

void TestCanvasHandles::gripsSitOnTheFrame_data()
{
    QTest::addColumn<QList<QRectF>>("frames"); // container points
    QTest::addColumn<double>("rotation"); // of a single object
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QPointF>("artboardAt");
    QTest::addColumn<bool>("gradient"); // its first stop lies on the left grip
    // Cursor shapes of grips 0 (top left) clockwise to 7 (left).
    QTest::addColumn<QList<int>>("cursors");

    const int h = Qt::SizeHorCursor, v = Qt::SizeVerCursor, f = Qt::SizeFDiagCursor, b = Qt::SizeBDiagCursor;
    const QList<int> upright { f, v, b, h, f, v, b, h };
    QTest::newRow("one, 100 %") << QList<QRectF> { { 20, 20, 80, 60 } } << 0.0 << 1.0 << QPointF(-50, -40) << QPointF()
                                << false << upright;
    QTest::newRow("one, 250 %, artboard moved") << QList<QRectF> { { 20, 20, 80, 60 } } << 0.0 << 2.5
                                                << QPointF(100, 30) << QPointF(400, 0) << false << upright;
    // A quarter turn is two steps of 45°, so each grip shows the arrow of the one two places
    // further clockwise: top left gets b, the upright arrow of top right.
    QTest::newRow("one turned a quarter") << QList<QRectF> { { 20, 20, 80, 60 } } << 90.0 << 1.0 << QPointF()
                                          << QPointF() << false << QList<int> { b, h, f, v, b, h, f, v };
    // Each arrow is the one nearest the grip's turned direction.
    QTest::newRow("one turned 20°, 50 %") << QList<QRectF> { { 40, 40, 100, 40 } } << 20.0 << 0.5 << QPointF(-200, -100)
                                          << QPointF(20, 30) << false << upright;
    // Arrows lie 45° apart and switch at 22.5°: the 20° of the row above keeps them, 30° moves
    // each on by one. Directions count from the grip's place in the ring, not from the true
    // diagonal, which in a 100 by 40 frame rises by only about 22°.
    QTest::newRow("one turned 30°") << QList<QRectF> { { 40, 40, 100, 40 } } << 30.0 << 1.0 << QPointF() << QPointF()
                                    << false << QList<int> { v, b, h, f, v, b, h, f };
    // The frames unite to x 20 to 140 and y 20 to 130, a box of 120 by 110 at (20, 20).
    QTest::newRow("two: the upright box around both") << QList<QRectF> { { 20, 20, 80, 60 }, { 60, 40, 80, 90 } } << 0.0
                                                      << 2.0 << QPointF(10, 10) << QPointF() << false << upright;
    QTest::newRow("gradient stop over the left grip")
        << QList<QRectF> { { 20, 120, 100, 50 } } << 0.0 << 1.5 << QPointF() << QPointF() << true << upright;
}

void TestCanvasHandles::gripsSitOnTheFrame()
{
    QFETCH(QList<QRectF>, frames);
    QFETCH(double, rotation);
    QFETCH(double, zoom);
    QFETCH(QPointF, origin);
    QFETCH(QPointF, artboardAt);
    QFETCH(bool, gradient);
    QFETCH(QList<int>, cursors);

    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* artboard = document->primaryObjectsContainer();
    artboard->setSize(QSizeF(600, 400));
    artboard->setPosition(artboardAt);
    FakeHost host;
    host.transform = { origin, zoom };
    for (const QRectF& frame : frames) {
        ECBaseObject* object = makeFilledShape("ECRectObject", frame, Qt::red);
        if (frames.size() == 1)
            object->setRotation(rotation);
        artboard->addObject(object);
        host.objects.append(object);
    }
    if (gradient) {
        host.colorStops = host.objects.first();
        auto* fill = new ECFillWithGradientFilter();
        host.colorStops->addFilter(fill);
        // The first stop on the left grip, the second in the middle, clear of any grip.
        fill->gradient()->gradientSteps().at(0)->setPosition(0);
        fill->gradient()->gradientSteps().at(1)->setPosition(0.5);
    }
    // Declared before handles, so it is still there when handles is destroyed; the same holds for
    // host.
    QObject owner;
    ECCanvasHandles handles(host, &owner);
    QVERIFY(handles.refresh());

    // Where the grips belong, worked out from the objects themselves.
    QTransform frameToContainer;
    QSizeF size;
    if (frames.size() == 1) {
        // The object's transform maps its own box, with a corner at (0, 0) and scale() as its
        // width and height, into the container, rotation included.
        frameToContainer = host.objects.first()->transform();
        size = host.objects.first()->scale();
    } else {
        // Uniting a null rectangle with a frame gives just that frame, so the container's origin
        // is not drawn into the box.
        QRectF bounds;
        for (const QRectF& frame : frames)
            bounds |= frame;
        frameToContainer = QTransform::fromTranslate(bounds.left(), bounds.top());
        size = bounds.size();
    }
    // The artboard's offset is added after the object's transform, as it must not be turned with
    // the object, and before toView(), so that it is zoomed like the rest.
    const auto inView = [&](const QPointF& framePoint) {
        return host.transform.toView(frameToContainer.map(framePoint) + artboardAt);
    };
    const double w = size.width(), hh = size.height();
    // In the order of index(): clockwise from the top left, as the cursor lists are.
    const QPointF expected[8]
        = { { 0, 0 }, { w / 2, 0 }, { w, 0 }, { w, hh / 2 }, { w, hh }, { w / 2, hh }, { 0, hh }, { 0, hh / 2 } };

    QList<ECDocumentCanvasViewHandle*> resize, rotate, color;
    for (ECDocumentCanvasViewHandle* handle : handles.handles()) {
        (handle->kind() == ECDocumentCanvasViewHandle::Resize       ? resize
             : handle->kind() == ECDocumentCanvasViewHandle::Rotate ? rotate
                                                                    : color)
            .append(handle);
    }
    QCOMPARE(resize.size(), 8);
    QCOMPARE(rotate.size(), 1);
    QCOMPARE(color.size(), gradient ? 2 : 0);

    for (int i = 0; i < 8; ++i) {
        ECDocumentCanvasViewHandle* grip = resize.at(i);
        QCOMPARE(grip->index(), i);
        const QPointF at = inView(expected[i]);
        QVERIFY2(close(grip->currentPositionInViewCoordinates(), at),
                 qPrintable(QStringLiteral("grip %1 at %2,%3, not %4,%5")
                                .arg(i)
                                .arg(grip->currentPositionInViewCoordinates().x())
                                .arg(grip->currentPositionInViewCoordinates().y())
                                .arg(at.x())
                                .arg(at.y())));
        QCOMPARE(int(handles.cursorFor(grip)), cursors.at(i));
        // Found within the hit radius, not beyond it (the other grips lie farther off).
        const QPointF outward = QLineF(inView(QPointF(w / 2, hh / 2)), at).unitVector().p2()
            - QLineF(inView(QPointF(w / 2, hh / 2)), at).unitVector().p1();
        // unitVector() keeps its start point, so the difference above is a direction of length 1
        // from the frame's middle through the grip. Probing outward leads away from the other
        // grips.
        ECDocumentCanvasViewHandle* hit = handles.handleAt(at + outward * (ECCanvasHandles::hitRadius - 0.5));
        if (gradient && i == 7) {
            // The stop inside the object wins over the grip under it.
            QCOMPARE(hit, color.first());
        } else {
            QCOMPARE(hit, grip);
        }
        QCOMPARE(handles.handleAt(at + outward * (ECCanvasHandles::hitRadius + 1)),
                 static_cast<ECDocumentCanvasViewHandle*>(nullptr));
    }

    // The rotate grip stands a fixed view distance out from the middle of the top edge, upright
    // to it.
    const QPointF topCentre = inView(expected[1]);
    // Taken in view points, so the 24 below holds at 50 % as well as at 250 %.
    const QPointF stalk = rotate.first()->currentPositionInViewCoordinates() - topCentre;
    QVERIFY(std::abs(QLineF(QPointF(), stalk).length() - 24.0) < 1e-6);
    const QPointF edge = inView(expected[2]) - inView(expected[0]);
    QVERIFY(std::abs(QPointF::dotProduct(stalk, edge)) < 1e-6);
    // A right angle alone would also fit a stalk into the object; the negative product with the
    // way to the bottom edge puts it outside.
    QVERIFY(QPointF::dotProduct(stalk, inView(QPointF(w / 2, hh)) - topCentre) < 0);
    QCOMPARE(handles.cursorFor(rotate.first()), Qt::CrossCursor);
    QCOMPARE(handles.handleAt(rotate.first()->currentPositionInViewCoordinates()), rotate.first());

    // Moving and zooming keeps every handle object and moves it along.
    const QList<ECDocumentCanvasViewHandle*> before = handles.handles();
    for (ECBaseObject* object : host.objects)
        object->setPosition(object->position() + QPointF(7, -3));
    host.transform.zoom *= 1.5;
    QVERIFY(handles.refresh());
    // Lists of pointers are equal only if the same objects stand in the same order.
    QCOMPARE(handles.handles(), before);
    // frameToContainer dates from before the move, so the shift is added by hand. resize may still
    // be used because the check above proved its pointers current.
    QVERIFY(close(resize.first()->currentPositionInViewCoordinates(),
                  host.transform.toView(frameToContainer.map(QPointF()) + QPointF(7, -3) + artboardAt)));

    // An empty selection leaves no grips, and the stale ones go.
    host.objects.clear();
    host.colorStops = nullptr;
    QVERIFY(handles.refresh());
    QVERIFY(handles.handles().isEmpty());
    QVERIFY(!handles.gripGeometry().valid);
    QCOMPARE(handles.handleAt(topCentre), static_cast<ECDocumentCanvasViewHandle*>(nullptr));

    // Done while the document and its objects still exist.
    handles.clear();
    document->teardown();
    delete document;
}

QTEST_MAIN(TestCanvasHandles)
#include "tst_canvashandles.moc"
