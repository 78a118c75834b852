// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasViewPointOfInterestExternalCustomLayer.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/content/ECSquareSmartGrid.h"
#include "core/model/ECEditingOperations.h"
#include "core/model/ECLabel.h"
#include "core/model/objects/ECPathObject.h"
#include "helper_CanvasFixture.h"
#include "platform/foundation/NotificationCenter.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>

// Drives a document canvas with synthetic mouse, wheel, gesture and key events and checks what the
// user would notice: the selection, the zoom and scroll position, the undo stack, and single
// pixels of a grabbed picture. Tests mostly build a fresh CanvasFixture, give positions in
// artboard points, convert them with viewPoint() and then compare object names. Where pixels are
// compared, pending rendering is first awaited, because the canvas draws objects from a cached
// picture that can lag behind the document. Recording delegates note what the canvas reports and
// in what order. The metatype declared here lets keyboard modifiers travel as a column of the data
// tables.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Delivers one mouse event straight to the widget. sendEvent() returns only after the widget has
// handled it, so the event can live on the stack and the caller can check the outcome on its next
// line.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& point, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// Sends a whole left-button drag: press, a move to the halfway point, a move to the end, release.
// The two moves let the canvas see the drag both start and continue before the button goes up.
void drag(QWidget* widget, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    // Following Qt's convention, a move names no button that caused it but still lists the left
    // button as held; without the held button it would be a hover instead of a drag.
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Sends a wheel turn given as an angle alone, with an empty pixel delta, as a notched mouse does.
// One notch is 120, and a positive value turns the wheel away from the user.
void sendWheel(QWidget* widget, const QPoint& point, int angleDeltaY, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(point, widget->mapToGlobal(point), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Sends one step of a two-finger trackpad gesture. For a zoom step, value is the relative change,
// so 0.5 means half as large again.
void sendGesture(QWidget* widget, Qt::NativeGestureType type, double value, const QPoint& point)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, point, point,
                              widget->mapToGlobal(point), value, QPointF());
    QApplication::sendEvent(widget, &event);
}

// Reads the pixel under a point given in view coordinates. A grabbed image holds device pixels, so
// the point is scaled first: at a ratio of 2, view point (10.5, 4) is read at pixel (21, 8).
QColor pixelAt(const QImage& image, const QPointF& viewPoint)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(viewPoint.x() * ratio), int(viewPoint.y() * ratio));
}

// Compares red, green and blue separately and ignores alpha. The tolerance applies to each
// channel, so with the default 3 a red of 252 still counts as 255.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Receives a point of interest's action.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    // Payloads in order of arrival, so that a test can check both how often the action ran and
    // with what.
    QVariantList received;
public slots:
    void pointOfInterestClicked(const QVariant& userData) { received.append(userData); }
};

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row. The class has no fields,
// so nothing carries over from one test or row to the next.
class TestDocumentCanvasView : public QObject {
    Q_OBJECT

private slots:
    void clickSelection_data();
    void clickSelection();
    void rubberBandSelection_data();
    void rubberBandSelection();
    void ctrlWheelKeepsPointUnderCursor_data();
    void ctrlWheelKeepsPointUnderCursor();
    void pinchZoomsAboutGesturePoint();
    void zoomClampsAndSteps_data();
    void zoomClampsAndSteps();
    void sizeToFitForms();
    void wheelScrollsAndStopsAtContent();
    void refusedEventsAreNotHandled();
    void menuRequestListsHitObjectsFrontMostFirst();
    void focusModeRootsAndDelegateOrder();
    void notEditableLeavesDocumentUnchanged();
    void removedObjectLeavesSelectionAtOnce();
    void shouldSelectNotificationSelectsObjects();
    void probeShowsRedWhereExpected();
    void renderingModesAndRebuildingState();
    void smartGridDrawsBelowOrAboveObjects();
    void fitAskedBeforeShowingUsesTheShownSize();
    void labelsHideObjectsAndClicksPassThrough();
    void newlyCreatedObjectsCentreInVisibleRect();
    void pointOfInterestLayerCallsItsAction();
    void directlySelectedArtboardScrollsIntoView();
    void pasteAndConvertSelectWhatTheyMade();
    void hoverOutlineOnlyWhileEditable_data();
    void hoverOutlineOnlyWhileEditable();
    void hoverOutlineOfHugePathsIsBounded();
};

// Rows give the selection before the click, the click in artboard points, the modifiers and the
// selection expected afterwards. A covers x 20 to 100 and y 20 to 80; B overlaps its lower right
// part and lies in front.
void TestDocumentCanvasView::clickSelection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QPointF>("at"); // artboard points
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The point (90, 70) is inside both A and B, so this row depends on the stacking order.
    QTest::newRow("overlap picks the front-most") << QStringList() << QPointF(90, 70) << none << QStringList { "B" };
    QTest::newRow("A alone") << QStringList() << QPointF(30, 30) << none << QStringList { "A" };
    QTest::newRow("click replaces") << QStringList { "A" } << QPointF(130, 70) << none << QStringList { "B" };
    QTest::newRow("click on a selected object keeps the selection")
        << QStringList { "A", "B" } << QPointF(30, 30) << none << QStringList { "A", "B" };
    // No object lies at (150, 180), but the point is still on the 300 × 200 artboard, unlike the
    // next row's negative point.
    QTest::newRow("empty artboard clears") << QStringList { "A" } << QPointF(150, 180) << none << QStringList();
    QTest::newRow("pasteboard clears") << QStringList { "A" } << QPointF(-30, -30) << none << QStringList();
    QTest::newRow("shift adds") << QStringList { "A" } << QPointF(130, 70) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                << QStringList { "A", "B" };
    QTest::newRow("shift removes") << QStringList { "A", "B" } << QPointF(30, 30)
                                   << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList { "B" };
    QTest::newRow("shift on empty keeps")
        << QStringList { "A" } << QPointF(150, 180) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList { "A" };
    // A plain click on a member yields the enclosing group; the next row shows that Ctrl reaches
    // the member itself.
    QTest::newRow("group as a whole") << QStringList() << QPointF(210, 110) << none << QStringList { "G" };
    QTest::newRow("ctrl clicks into the group")
        << QStringList() << QPointF(270, 150) << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList { "G2" };
    // L lies at this point but is locked, so the click counts as one on empty artboard and clears
    // the selection of A.
    QTest::newRow("locked is passed over") << QStringList { "A" } << QPointF(250, 20) << none << QStringList();
}

void TestDocumentCanvasView::clickSelection()
{
    QFETCH(QStringList, before);
    QFETCH(QPointF, at);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);

    CanvasFixture f;
    // The starting selection is set through the canvas directly, so a failure here points at the
    // click and not at the setup.
    f.canvas->setSelectedObjects(f.named(before));
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, modifiers, f.viewPoint(at));
    // The lists are compared in order: a Shift-click that adds B must put it after A.
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), after);
    // Clicking empty artboard or the pasteboard empties the selection but must leave an active
    // artboard.
    QCOMPARE(f.canvas->activeObjectsContainer(), f.artboard());
}

// Bands are given by two corners in artboard points. The drag presses on the top-left corner, so a
// new row needs a corner that is clear of objects, or the press would land on an object instead of
// starting a band.
void TestDocumentCanvasView::rubberBandSelection_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QRectF>("band"); // artboard points
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after");

    // Touching is enough: the band ends at (75, 60), well inside A, which reaches to (100, 80). G
    // was selected before and drops out because Shift is not held.
    QTest::newRow("touches A and B") << QStringList { "G" } << QRectF(QPointF(5, 5), QPointF(75, 60))
                                     << Qt::KeyboardModifiers() << QStringList { "A", "B" };
    // The band overlaps A by a mere 5 × 5 points, from (20, 20) to (25, 25).
    QTest::newRow("only A's corner") << QStringList() << QRectF(QPointF(5, 5), QPointF(25, 25))
                                     << Qt::KeyboardModifiers() << QStringList { "A" };
    // The band also covers the point (250, 20), where L lies, yet the locked object must not be
    // picked. It stops at y = 115, above the spots where G1 and G2 are clicked in other tests, and
    // still selects G.
    QTest::newRow("a group as a whole, locked left out") << QStringList() << QRectF(QPointF(190, 5), QPointF(295, 115))
                                                         << Qt::KeyboardModifiers() << QStringList { "G" };
    QTest::newRow("shift adds to the selection")
        << QStringList { "G" } << QRectF(QPointF(5, 5), QPointF(25, 25)) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QStringList { "G", "A" };
    QTest::newRow("nothing inside clears") << QStringList { "A" } << QRectF(QPointF(150, 150), QPointF(190, 190))
                                           << Qt::KeyboardModifiers() << QStringList();
}

void TestDocumentCanvasView::rubberBandSelection()
{
    QFETCH(QStringList, before);
    QFETCH(QRectF, band);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);

    CanvasFixture f;
    f.canvas->setSelectedObjects(f.named(before));
    drag(f.canvas.get(), f.viewPoint(band.topLeft()), f.viewPoint(band.bottomRight()), modifiers);
    // Both lists are sorted before comparing, because the order in which a band collects objects
    // is not part of what is checked here.
    QStringList got = f.namesOf(f.canvas->selectedObjects());
    got.sort();
    after.sort();
    QCOMPARE(got, after);
}

// Cursor positions are in view pixels, not artboard points, and include one near a corner and one
// off the artboard. The delta of 1200 stands for ten notches in a single event, where an error in
// the anchor would have grown large.
void TestDocumentCanvasView::ctrlWheelKeepsPointUnderCursor_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("delta");
    QTest::newRow("in, artboard middle") << QPoint(300, 200) << 120;
    QTest::newRow("in, near a corner") << QPoint(37, 351) << 240;
    QTest::newRow("out, off the artboard") << QPoint(560, 40) << -120;
    QTest::newRow("many steps in") << QPoint(120, 90) << 1200;
}

void TestDocumentCanvasView::ctrlWheelKeepsPointUnderCursor()
{
    QFETCH(QPoint, cursor);
    QFETCH(int, delta);
    CanvasFixture f;
    // The document point under the cursor is noted before zooming. Zooming about the cursor means
    // that the same view position must map back to this point afterwards.
    const QPointF before = f.canvas->convertPointFromViewToDocument(cursor);
    const double zoom = f.canvas->zoomFactor();
    sendWheel(f.canvas.get(), cursor, delta, Qt::ControlModifier);
    QVERIFY(delta > 0 ? f.canvas->zoomFactor() > zoom : f.canvas->zoomFactor() < zoom);
    const QPointF after = f.canvas->convertPointFromViewToDocument(cursor);
    // The distance is in document points. A small tolerance is needed because the zoom factor is
    // kept in single precision and the mapping goes there and back.
    QVERIFY2(QLineF(before, after).length() < 1e-3,
             qPrintable(QStringLiteral("moved by %1").arg(QLineF(before, after).length())));
    // Without Ctrl the wheel scrolls and leaves the zoom alone.
    const double zoomed = f.canvas->zoomFactor();
    // The same wheel turn without Ctrl is the counter-check; the zoom must be equal, not merely
    // close.
    sendWheel(f.canvas.get(), cursor, 120, Qt::NoModifier);
    QCOMPARE(f.canvas->zoomFactor(), zoomed);
    // A canvas that is not user zoomable ignores Ctrl-wheel.
    f.canvas->setIsUserZoomable(false);
    sendWheel(f.canvas.get(), cursor, 120, Qt::ControlModifier);
    QCOMPARE(f.canvas->zoomFactor(), zoomed);
}

// A pinch arrives as begin, any number of zoom steps, then end. The test follows that order and
// checks that live zoom is on between the first and the last event.
void TestDocumentCanvasView::pinchZoomsAboutGesturePoint()
{
    CanvasFixture f;
    RecordingCanvasDelegate delegate(QStringLiteral("d"), nullptr);
    f.canvas->addDelegate(&delegate);
    const QPoint at(150, 120);
    const QPointF before = f.canvas->convertPointFromViewToDocument(at);
    sendGesture(f.canvas.get(), Qt::BeginNativeGesture, 0, at);
    QVERIFY(f.canvas->isInLiveZoom());
    sendGesture(f.canvas.get(), Qt::ZoomNativeGesture, 0.5, at);
    sendGesture(f.canvas.get(), Qt::ZoomNativeGesture, 0.2, at);
    sendGesture(f.canvas.get(), Qt::EndNativeGesture, 0, at);
    QVERIFY(!f.canvas->isInLiveZoom());
    // Steps multiply: 1 + 0.5 and then 1 + 0.2 give 1.0 × 1.5 × 1.2 = 1.8. The cast through float
    // gives the expected value the same rounding as the stored zoom factor.
    QCOMPARE(f.canvas->zoomFactor(), double(float(1.0 * 1.5 * 1.2)));
    QVERIFY(QLineF(before, f.canvas->convertPointFromViewToDocument(at)).length() < 1e-3);
    // One report for each of the two zoom steps; beginning and ending the gesture must not add
    // any.
    QCOMPARE(delegate.zoomChanges, 2);
    // The picture catches up once the gesture is over.
    f.waitForRendering();
    // The cached picture must have been rendered again at the final zoom, times the device pixel
    // ratio, instead of staying a stretched copy of the old one.
    QCOMPARE(f.canvas->objectsContainerLayerForObjectsContainer(f.artboard())->cachedState().pixelsPerPoint,
             f.canvas->zoomFactor() * f.canvas->devicePixelRatioF());
    // The delegate is declared after the fixture and is therefore destroyed before it. Taking it
    // off first keeps the canvas from reporting to a dead object while it is torn down.
    f.canvas->removeDelegate(&delegate);
}

// The action is a small text command: "set:" followed by a number, "in", "out" or "100". The
// limits are asked from the view, so the rows stay right if they change.
void TestDocumentCanvasView::zoomClampsAndSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("expected");
    const double minimum = ECDocumentCanvasView::minimumZoomFactor();
    const double maximum = ECDocumentCanvasView::maximumZoomFactor();
    QTest::newRow("too large") << 1.0 << "set:1000" << maximum;
    QTest::newRow("too small") << 1.0 << "set:0.0001" << minimum;
    // Finite values outside the range, negative ones included, are clamped to the nearer limit.
    QTest::newRow("negative") << 1.0 << "set:-3" << minimum;
    QTest::newRow("not a number") << 2.0 << "set:nan" << 2.0;
    QTest::newRow("infinite") << 2.0 << "set:inf" << 2.0;
    QTest::newRow("in from 100 %") << 1.0 << "in" << 1.5;
    // Zooming in goes to the next fixed level above the current zoom and does not multiply: both
    // 1.0 and 1.2 end at 1.5.
    QTest::newRow("in from between levels") << 1.2 << "in" << 1.5;
    // Beyond the last level a step goes to the limit itself; the row for 0.125 checks the same at
    // the lower end.
    QTest::newRow("in past the last level") << 10.0 << "in" << maximum;
    QTest::newRow("in at the maximum stays") << maximum << "in" << maximum;
    QTest::newRow("out from 100 %") << 1.0 << "out" << 0.75;
    QTest::newRow("out below the first level") << 0.125 << "out" << minimum;
    QTest::newRow("out at the minimum stays") << minimum << "out" << minimum;
    QTest::newRow("100 %") << 3.3 << "100" << 1.0;
}

void TestDocumentCanvasView::zoomClampsAndSteps()
{
    QFETCH(double, start);
    QFETCH(QString, action);
    QFETCH(double, expected);
    CanvasFixture f;
    f.canvas->setZoomFactor(start);
    if (action.startsWith(QStringLiteral("set:")))
        f.canvas->setZoomFactor(action.mid(4).toDouble());
    else if (action == QStringLiteral("in"))
        f.canvas->canvasZoomIn();
    else if (action == QStringLiteral("out"))
        f.canvas->canvasZoomOut();
    else
        f.canvas->canvasZoom100Percent();
    // QCOMPARE on doubles tolerates far less than the rounding error of a float, so expected
    // values without an exact single-precision form have to be rounded before comparing.
    QCOMPARE(f.canvas->zoomFactor(), double(float(expected)));
}

void TestDocumentCanvasView::sizeToFitForms()
{
    CanvasFixture f;
    // The 300 × 200 artboard in 600 × 400 less the pasteboard margins: 520 / 300 and 320 / 200.
    f.canvas->canvasZoomSizeToFit();
    // Width allows 520 / 300 = 1.73 and height 320 / 200 = 1.6. The smaller one wins, or the
    // artboard would stick out at the top and bottom.
    QCOMPARE(f.canvas->zoomFactor(), double(float(1.6)));
    QVERIFY(QRectF(f.canvas->rect()).contains(f.canvas->convertRectFromDocumentToView(f.artboard()->rectInDocument())));
    // Being inside the view is not enough: the artboard must also be centred, to within half a
    // pixel.
    QVERIFY(QLineF(f.canvas->convertRectFromDocumentToView(f.artboard()->rectInDocument()).center(),
                   QRectF(f.canvas->rect()).center())
                .length()
            < 0.5);
    f.canvas->canvasZoomSizeToFitButNotOver100Percent();
    // The same fit would give 1.6, which this form caps at 1.0.
    QCOMPARE(f.canvas->zoomFactor(), 1.0);
    f.canvas->canvasZoomSizeToFitToNearestLevel();
    // The level taken does not exceed the fit: 1.6 becomes 1.5 here, and 0.2 becomes 0.125 further
    // down. A larger level would cut the artboard off.
    QCOMPARE(f.canvas->zoomFactor(), 1.5);
    // A bigger artboard than the view: fitting goes below 100 % in every form.
    f.artboard()->setSize(QSizeF(2600, 1600));
    f.canvas->canvasZoomSizeToFitButNotOver100Percent();
    // Both directions agree now: 520 / 2600 and 320 / 1600 are each 0.2, so the cap at 100 % plays
    // no part.
    QCOMPARE(f.canvas->zoomFactor(), double(float(0.2)));
    f.canvas->canvasZoomSizeToFitToNearestLevel();
    QCOMPARE(f.canvas->zoomFactor(), 0.125);
    // Auto-adjust follows the view's size.
    f.canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
    f.canvas->resize(1120, 720);
    // The new size leaves 1040 × 640 inside the margins, and 1040 / 2600 = 640 / 1600 = 0.4. The
    // check is retried, so the canvas may adjust in a later turn of the event loop.
    QTRY_COMPARE(f.canvas->zoomFactor(), double(float(0.4)));
}

void TestDocumentCanvasView::wheelScrollsAndStopsAtContent()
{
    CanvasFixture f;
    // At zoom 4 the artboard measures 1200 × 800 pixels in a 600 × 400 view, which leaves room to
    // scroll.
    f.canvas->setZoomFactor(4.0);
    RecordingCanvasDelegate delegate(QStringLiteral("d"), nullptr);
    f.canvas->addDelegate(&delegate);
    const QPointF origin = f.canvas->scrollOrigin();
    // A negative angle turns the wheel towards the user, which moves the view down the document,
    // so the origin's y grows while x must not change.
    sendWheel(f.canvas.get(), QPoint(100, 100), -120, Qt::NoModifier);
    QVERIFY(f.canvas->scrollOrigin().y() > origin.y());
    QCOMPARE(f.canvas->scrollOrigin().x(), origin.x());
    // Far past the end: the view stops with the content's bottom margin in view.
    for (int i = 0; i < 100; ++i)
        sendWheel(f.canvas.get(), QPoint(100, 100), -1200, Qt::NoModifier);
    const QRectF visible = f.canvas->visibleRectInDocument();
    // The margin is 40 view pixels, which at zoom 4 is 10 document points; the extra 0.5 allows
    // for rounding.
    QVERIFY(visible.bottom() <= f.artboard()->rectInDocument().bottom() + 40.0 / 4 + 0.5);
    QVERIFY(visible.intersects(f.artboard()->rectInDocument()));
    f.canvas->removeDelegate(&delegate);
}

// Two delegates are attached and only the second refuses. A single refusal must stop the canvas
// from handling an event, whatever the other answers.
void TestDocumentCanvasView::refusedEventsAreNotHandled()
{
    CanvasFixture f;
    RecordingCanvasDelegate first(QStringLiteral("1"), nullptr);
    RecordingCanvasDelegate refusing(QStringLiteral("2"), nullptr);
    refusing.allowEvents = false;
    f.canvas->addDelegate(&first);
    f.canvas->addDelegate(&refusing);
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(30, 30)));
    QVERIFY(f.canvas->selectedObjects().isEmpty());
    QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
    const QList<QEvent::Type> expected { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress,
                                         QEvent::KeyRelease };
    // Mouse moves are dropped because how many of them accompany a simulated click is not what is
    // tested. The list is taken by value, so the delegate's own record stays complete.
    const auto pressesAndKeys = [](QList<QEvent::Type> types) {
        types.removeIf([](QEvent::Type t) { return t == QEvent::MouseMove; });
        return types;
    };
    QCOMPARE(pressesAndKeys(refusing.askedEvents), expected);
    // The first delegate was asked about the same events, although its consent could not let them
    // through.
    QCOMPARE(pressesAndKeys(first.askedEvents), expected);

    // Answering yes again lets the same click through.
    refusing.allowEvents = true;
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(30, 30)));
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });
    // One report for the whole test: the refused click must not have announced a change.
    QCOMPARE(first.selectionChanges, 1);
    f.canvas->removeDelegate(&first);
    f.canvas->removeDelegate(&refusing);
}

// Two delegates are asked for a context menu, and only the second supplies one. Both must receive
// the same list of objects under the pointer.
void TestDocumentCanvasView::menuRequestListsHitObjectsFrontMostFirst()
{
    CanvasFixture f;
    RecordingCanvasDelegate silent(QStringLiteral("1"), nullptr);
    RecordingCanvasDelegate answering(QStringLiteral("2"), nullptr);
    answering.answerMenu = true;
    f.canvas->addDelegate(&silent);
    f.canvas->addDelegate(&answering);

    QTest::mouseClick(f.canvas.get(), Qt::RightButton, Qt::NoModifier, f.viewPoint(QPointF(90, 70)));
    QCOMPARE(answering.menuRequests.size(), 1);
    // The request names B and also A beneath it, front-most first, whereas the selection checked
    // below takes B alone.
    QCOMPARE(f.namesOf(answering.menuRequests.first()), (QStringList { "B", "A" }));
    QCOMPARE(f.namesOf(silent.menuRequests.first()), (QStringList { "B", "A" }));
    // The canvas pops up the delegate's menu; the hit object became the selection.
    QMenu* menu = nullptr;
    // The menu opens in a later turn of the event loop, so the test waits for it and keeps the
    // pointer in order to close it.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "B" });
    // An open popup takes the mouse input, so it has to be gone before the next click is sent to
    // the canvas.
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // A group comes before its hit member; a locked object is still listed.
    answering.answerMenu = false;
    // From here on neither delegate supplies a menu, so several right-clicks can follow each other
    // without a popup in between.
    QTest::mouseClick(f.canvas.get(), Qt::RightButton, Qt::NoModifier, f.viewPoint(QPointF(230, 130)));
    QCOMPARE(f.namesOf(answering.menuRequests.last()), (QStringList { "G", "G1" }));
    // A left click passes over the locked L, but a right-click must still report it, so that a
    // menu can offer something for it.
    QTest::mouseClick(f.canvas.get(), Qt::RightButton, Qt::NoModifier, f.viewPoint(QPointF(250, 20)));
    QCOMPARE(f.namesOf(answering.menuRequests.last()), QStringList { "L" });
    QTest::mouseClick(f.canvas.get(), Qt::RightButton, Qt::NoModifier, f.viewPoint(QPointF(150, 180)));
    // On empty artboard the delegates are still asked, with an empty list.
    QVERIFY(answering.menuRequests.last().isEmpty());
    f.canvas->removeDelegate(&silent);
    f.canvas->removeDelegate(&answering);
}

// Both delegates write to one shared log, prefixed with their number, so the log shows the order
// in which they were told as well as what they were told.
void TestDocumentCanvasView::focusModeRootsAndDelegateOrder()
{
    CanvasFixture f;
    QStringList log;
    RecordingCanvasDelegate first(QStringLiteral("1"), &log);
    RecordingCanvasDelegate second(QStringLiteral("2"), &log);
    f.canvas->addDelegate(&first);
    f.canvas->addDelegate(&second);

    // With no objects there is nothing to focus on, so an empty list is refused.
    QVERIFY(!f.canvas->canEnterFocusModeForObjects({}));
    QVERIFY(f.canvas->canEnterFocusModeForObjects(f.named({ "A", "G1" })));
    // This object is never added to an artboard, so it cannot be focused on. For the same reason
    // the test deletes it itself.
    ECBaseObject* stray = makeFilledShape("ECRectObject", QRectF(0, 0, 10, 10), Qt::black);
    QVERIFY(!f.canvas->canEnterFocusModeForObjects({ stray }));
    delete stray;

    // A member of a named group collapses into the group: only roots are kept.
    f.canvas->setSelectedObjects(f.named({ "B" }));
    f.canvas->enterFocusModeForObjects(f.named({ "A", "G", "G1" }));
    QVERIFY(f.canvas->isInFocusMode());
    // G1 belongs to G, which is in the list too, so it is dropped; the remaining roots keep the
    // order in which they were given.
    QCOMPARE(f.namesOf(f.canvas->rootLevelObjectsForFocusMode()), (QStringList { "A", "G" }));
    QCOMPARE(f.namesOf(second.enteredRoots), (QStringList { "A", "G" }));
    // One call each, in the order in which the delegates were added.
    QCOMPARE(log, (QStringList { "1:enter", "2:enter" }));
    QVERIFY(f.canvas->selectedObjects().isEmpty()); // B lies outside the focus

    // Outside the roots nothing can be picked; inside, a click works as usual.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(130, 70)));
    QVERIFY(f.canvas->selectedObjects().isEmpty());
    // At (90, 70) B covers A, but B is not a root and is passed over as if it were not there.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(90, 70))); // A under B
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });

    log.clear();
    f.canvas->addToObjectFocusModeRootObjects(f.named({ "B", "G2" }));
    // G2 is already covered by its group G and adds nothing; B is appended after the existing
    // roots.
    QCOMPARE(f.namesOf(f.canvas->rootLevelObjectsForFocusMode()), (QStringList { "A", "G", "B" }));
    // Adding roots while in focus mode reports changed roots and must not report entering a second
    // time.
    QCOMPARE(log, (QStringList { "1:roots", "2:roots" }));

    // Roots that leave the artboard leave the focus; the last one ends it.
    log.clear();
    f.artboard()->removeObject(f.object(QStringLiteral("G")));
    QCOMPARE(f.namesOf(f.canvas->rootLevelObjectsForFocusMode()), (QStringList { "A", "B" }));
    // Both remaining roots go in one call. Focus mode has to end by itself here, as it would
    // otherwise leave a canvas on which nothing can be picked.
    f.artboard()->deleteObjects(f.named({ "A", "B" }));
    QVERIFY(!f.canvas->isInFocusMode());
    QVERIFY(f.canvas->rootLevelObjectsForFocusMode().isEmpty());
    QCOMPARE(log.last(), QStringLiteral("2:exit"));
    // Two roots left together, but leaving focus mode is reported once.
    QCOMPARE(log.count(QStringLiteral("1:exit")), 1);

    // Escape leaves focus mode before it touches the selection.
    QApplication::processEvents();
    // The removals above may have made more than one undo step, so steps are undone until A is
    // back on the artboard, or until none are left.
    while (!f.artboard()->containsObject(f.object(QStringLiteral("A"))) && f.document->undoManager()->canUndo())
        f.document->undoManager()->undo();
    f.canvas->enterFocusModeForObjects(f.named({ "A" }));
    f.canvas->setSelectedObjects(f.named({ "A" }));
    log.clear();
    // Escape takes one level at a time: this first press ends focus mode and leaves A selected.
    QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
    QVERIFY(!f.canvas->isInFocusMode());
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });
    QCOMPARE(log, (QStringList { "1:exit", "2:exit" }));
    f.canvas->removeDelegate(&first);
    f.canvas->removeDelegate(&second);
}

// Tries clicks, drags, keys and a direct call on a canvas that is not user-editable, then compares
// the undo count, the content number, the objects, the selection and the focus with what they were
// before.
void TestDocumentCanvasView::notEditableLeavesDocumentUnchanged()
{
    CanvasFixture f;
    f.canvas->setSelectedObjects(f.named({ "A" }));
    f.canvas->enterFocusModeForObjects(f.named({ "A", "B" }));
    QApplication::processEvents();
    // Events are processed before each reading of the undo count, so that anything still queued by
    // earlier calls is already included.
    const int steps = f.document->undoManager()->count();
    // This number changes with the artboard's content, so an equal value later also rules out
    // changes that made no undo step.
    const quint64 content = f.artboard()->contentIsDirtyMagicNumber();
    f.canvas->setIsUserEditable(false);

    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(130, 70)));
    // On an editable canvas this Shift-click would take A out of the selection; the click before
    // it would have picked B.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::ShiftModifier, f.viewPoint(QPointF(30, 30)));
    // One drag starts on A and one on empty artboard, so both a press on an object and a rubber
    // band are tried.
    drag(f.canvas.get(), f.viewPoint(QPointF(30, 30)), f.viewPoint(QPointF(150, 150)));
    drag(f.canvas.get(), f.viewPoint(QPointF(150, 180)), f.viewPoint(QPointF(10, 10)));
    for (int key :
         { Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Up, Qt::Key_Return, Qt::Key_A })
        QTest::keyClick(f.canvas.get(), Qt::Key(key));
    // The call is made directly and not through a key, so the refusal has to be in the operation
    // itself and not just in the event handling.
    f.canvas->deleteSelection();
    QApplication::processEvents();

    QCOMPARE(f.document->undoManager()->count(), steps);
    QCOMPARE(f.artboard()->contentIsDirtyMagicNumber(), content);
    QCOMPARE(f.artboard()->objects().size(), 4);
    QCOMPARE(f.object(QStringLiteral("A"))->frame(), QRectF(20, 20, 80, 60));
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });
    // Escape was among the keys and must not have ended focus mode.
    QVERIFY(f.canvas->isInFocusMode());

    // Editable again, the same delete works as one step.
    f.canvas->setIsUserEditable(true);
    f.canvas->deleteSelection();
    QApplication::processEvents();
    // The refused attempts left nothing behind: a single delete adds exactly one step.
    QCOMPARE(f.document->undoManager()->count(), steps + 1);
    QVERIFY(!f.artboard()->containsObject(f.object(QStringLiteral("A"))));
}

// Objects can leave an artboard without the canvas having asked for it. The selection must follow
// within the same call, since a pointer to a removed object left in it could be used by the next
// operation.
void TestDocumentCanvasView::removedObjectLeavesSelectionAtOnce()
{
    CanvasFixture f;
    RecordingCanvasDelegate delegate(QStringLiteral("d"), nullptr);
    f.canvas->addDelegate(&delegate);
    f.canvas->setSelectedObjects(f.named({ "A", "B" }));
    // Setting the selection has already been reported, so the later check counts from here.
    const int told = delegate.selectionChanges;
    f.artboard()->removeObject(f.object(QStringLiteral("A")));
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "B" }); // no event loop turn needed
    QCOMPARE(delegate.selectionChanges, told + 1);
    QCOMPARE(f.canvas->allSelectedRootObjects().size(), 1);

    // A member selected inside a group goes with its group.
    f.canvas->setSelectedObjects(f.named({ "G1" }));
    // Only G is removed, but G1, the selected object, is inside it and leaves with it.
    f.artboard()->removeObject(f.object(QStringLiteral("G")));
    QVERIFY(f.canvas->selectedObjects().isEmpty());

    // Undo brings the objects back unselected; a removed artboard takes its selection along.
    QApplication::processEvents();
    // Two undos match the two removals, G first and then A.
    f.document->undoManager()->undo();
    f.document->undoManager()->undo();
    // containsObject() also finds members inside groups, so G1 shows that the whole group is back.
    QVERIFY(f.artboard()->containsObject(f.object(QStringLiteral("G1"))));
    QVERIFY(f.canvas->selectedObjects().isEmpty());
    ECObjectsContainer* second = f.document->addNewObjectsContainer();
    ECBaseObject* other = makeFilledShape("ECRectObject", QRectF(10, 10, 20, 20), Qt::black);
    second->addObject(other);
    // Selecting an object on the other artboard makes that artboard the active one, which sets up
    // the removal that follows.
    f.canvas->setSelectedObjects({ other });
    QCOMPARE(f.canvas->activeObjectsContainer(), second);
    f.document->removeObjectsContainer(second);
    QVERIFY(f.canvas->selectedObjects().isEmpty());
    // With the active artboard gone, the canvas falls back to the remaining one and drops the
    // layer it kept for the removed one.
    QCOMPARE(f.canvas->activeObjectsContainer(), f.artboard());
    QVERIFY(!f.canvas->objectsContainerLayerForObjectsContainer(second));
    f.canvas->removeDelegate(&delegate);
}

// Selection can also be requested through the notification centre, where the sender is an artboard
// and "objects" holds what to select. A canvas must answer only for artboards of its own document.
void TestDocumentCanvasView::shouldSelectNotificationSelectsObjects()
{
    CanvasFixture f;
    NotificationCenter::defaultCenter().post(
        ECDocumentCanvasView::ShouldSelectObjectsNotification, f.artboard(),
        { { QStringLiteral("objects"), QVariant::fromValue(f.named({ "A", "G" })) } });
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), (QStringList { "A", "G" }));
    // Another document's artboard is not this canvas's business.
    CanvasFixture other;
    // The objects travel here as a list of variants holding plain QObject pointers, unlike the
    // typed list above; the canvas has to accept both forms.
    NotificationCenter::defaultCenter().post(
        ECDocumentCanvasView::ShouldSelectObjectsNotification, other.artboard(),
        { { QStringLiteral("objects"),
            QVariantList { QVariant::fromValue<QObject*>(other.object(QStringLiteral("B"))) } } });
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), (QStringList { "A", "G" }));
    QCOMPARE(other.namesOf(other.canvas->selectedObjects()), QStringList { "B" });
}

// Places one red rectangle at a known spot and reads pixels on both sides of its edges, which
// would reveal a shift or a wrong scale of a single pixel.
void TestDocumentCanvasView::probeShowsRedWhereExpected()
{
    CanvasFixture f;
    f.artboard()->deleteObjects(f.artboard()->objects());
    f.artboard()->setSize(QSizeF(200, 120));
    f.artboard()->addObject(makeFilledShape("ECRectObject", QRectF(40, 30, 50, 20), QColor(255, 0, 0)));
    // A whole-number zoom puts the rectangle's edges on pixel boundaries: 50 × 20 points become
    // exactly 100 × 40 pixels.
    f.canvas->setZoomFactor(2.0);
    f.canvas->canvasCenter();
    f.waitForRendering();
    const QImage image = f.canvas->grab().toImage();

    const QRectF red = f.canvas->convertRectFromDocumentToView(QRectF(40, 30, 50, 20));
    QCOMPARE(red.size(), QSizeF(100, 40));
    const QRectF board = f.canvas->convertRectFromDocumentToView(f.artboard()->rectInDocument());
    // Inside, just inside each edge, just outside each edge, and the pasteboard around.
    QVERIFY(near(pixelAt(image, red.center()), Qt::red));
    // Half a pixel inwards from the corner is the middle of the outermost red pixel; half a pixel
    // outwards is the middle of the first one that must not be red.
    QVERIFY(near(pixelAt(image, red.topLeft() + QPointF(0.5, 0.5)), Qt::red));
    QVERIFY(near(pixelAt(image, red.bottomRight() - QPointF(0.5, 0.5)), Qt::red));
    QVERIFY(near(pixelAt(image, red.topLeft() - QPointF(0.5, 0.5)), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(image, red.bottomRight() + QPointF(0.5, 0.5)), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(image, red.topRight() + QPointF(0.5, 5)), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(image, board.bottomRight() - QPointF(3, 3)), f.artboard()->backgroundColor()));
    // Five pixels off the artboard's corner a wider tolerance of 12 is allowed; far out, at (2,
    // 2), the default must do.
    QVERIFY(near(pixelAt(image, board.topLeft() - QPointF(5, 5)), ECDocumentCanvasView::pasteboardColor(), 12));
    QVERIFY(near(pixelAt(image, QPointF(2, 2)), ECDocumentCanvasView::pasteboardColor()));
    // Exactly the rectangle's pixels are red across a row through it.
    const int y = int(red.center().y());
    // Counts matching pixels across the full row. The expected 100 is 50 points at zoom 2, with
    // one image pixel for each view pixel.
    int reds = 0;
    for (int x = 0; x < image.width(); ++x)
        reds += near(image.pixelColor(x, y), Qt::red) ? 1 : 0;
    QCOMPARE(reds, 100);
}

void TestDocumentCanvasView::fitAskedBeforeShowingUsesTheShownSize()
{
    // A new window asks for the fit while the canvas still has its default size.
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    document->primaryObjectsContainer()->setSize(QSizeF(500, 500));
    QWidget window;
    auto* canvas = new ECDocumentCanvasView(&window);
    canvas->setDocument(document);
    canvas->canvasZoomSizeToFit();
    // This zoom comes from the size the canvas has before it is laid out; it serves to show that
    // the fit was worked out again.
    const double early = canvas->zoomFactor();
    window.resize(900, 700);
    // The window has no layout, so the canvas does not follow its size and is resized separately.
    canvas->setGeometry(0, 0, 900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(canvas->zoomFactor() > early);
    const double fitted = canvas->zoomFactor();
    canvas->canvasZoomSizeToFit();
    // Asking for the fit once more changes nothing, so the earlier request was already carried out
    // for the 900 × 700 size.
    QVERIFY(qFuzzyCompare(canvas->zoomFactor(), fitted));

    // Once drawn, later resizes keep the user's zoom.
    const double shown = canvas->zoomFactor();
    canvas->setGeometry(0, 0, 600, 500);
    QApplication::processEvents();
    QCOMPARE(canvas->zoomFactor(), shown);
    // The canvas has to let go of the document before that is torn down and deleted, because the
    // canvas itself lives until its parent window goes out of scope.
    canvas->teardown();
    document->teardown();
    delete document;
}

// Shows the same grid above and below the objects and probes points on and off its lines. The
// grabs do not wait for rendering after a change to the grid, so the grid has to appear with the
// next paint.
void TestDocumentCanvasView::smartGridDrawsBelowOrAboveObjects()
{
    CanvasFixture f;
    f.waitForRendering();
    auto* grid = new ECSquareSmartGrid();
    // With this spacing lines lie at 0, 25, 50 and so on. The probes use y = 30 and y = 140, which
    // are not multiples of 25, so only the vertical line at x = 50 can cross them; x = 37 lies
    // between lines.
    grid->setSpacing(25);
    grid->setMajorEvery(0);
    grid->setGridColor(Qt::blue);
    // Full opacity makes the line's colour differ clearly from what is beneath it.
    grid->setGridOpacity(1);
    f.artboard()->setGrid(grid);
    // A line at x = 50 crosses the red A and the empty artboard below it.
    const QPointF onA = f.viewPoint(QPointF(50, 30));
    const QPointF onBoard = f.viewPoint(QPointF(50, 140));
    const QPointF offLine = f.viewPoint(QPointF(37, 140));

    grid->setFloatsAboveObjects(true);
    QImage shot = f.canvas->grab().toImage();
    QVERIFY(!near(pixelAt(shot, onA), Qt::red));
    QVERIFY(!near(pixelAt(shot, onBoard), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(shot, offLine), f.artboard()->backgroundColor()));

    grid->setFloatsAboveObjects(false);
    shot = f.canvas->grab().toImage();
    // Below the objects the line is covered by A, while on the empty artboard it must still show,
    // as the next check asks.
    QVERIFY(near(pixelAt(shot, onA), Qt::red));
    QVERIFY(!near(pixelAt(shot, onBoard), f.artboard()->backgroundColor()));

    f.artboard()->setGrid(nullptr);
    shot = f.canvas->grab().toImage();
    QVERIFY(near(pixelAt(shot, onBoard), f.artboard()->backgroundColor()));
}

void TestDocumentCanvasView::renderingModesAndRebuildingState()
{
    QStringList keys; // outlives the canvas, which still reports while it is torn down
    CanvasFixture f;
    f.waitForRendering();
    // Collects the names of changed properties, so the test can tell that a change was announced
    // as well as made.
    connect(f.canvas.get(), &ECDocumentCanvasView::valueChanged, f.canvas.get(),
            [&keys](const QString& key) { keys.append(key); });
    const QPointF insideA = f.viewPoint(QPointF(30, 30));

    // Wireframe draws outlines only: A's inside shows the artboard.
    f.canvas->setRenderingMode(2);
    QCOMPARE(f.canvas->renderingMode(), 2);
    QVERIFY(keys.contains(QStringLiteral("renderingMode")));
    // The flag has to be up as soon as the mode is set, before the new picture exists.
    QVERIFY(f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    f.waitForRendering();
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), insideA), f.artboard()->backgroundColor()));
    f.canvas->setRenderingMode(7);
    // 7 is not a mode the canvas accepts, and the call must leave the previous mode in place
    // instead of falling back to another.
    QCOMPARE(f.canvas->renderingMode(), 2);
    f.canvas->setRenderingMode(0);
    f.waitForRendering();
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), insideA), Qt::red));
    QVERIFY(keys.contains(QStringLiteral("anyObjectContainerLayerCompositorIsRebuilding")));

    // Suspended, a change is not rendered and nothing claims to rebuild; resuming renders it.
    f.canvas->suspendRebuildingCompositorsOnChangesToView();
    // A position is an object's centre, so the 80 × 60 A now covers x 160 to 240 and y 140 to 200,
    // and its old place at (30, 30) is empty.
    f.object(QStringLiteral("A"))->setPosition(QPointF(200, 170));
    QApplication::processEvents();
    QVERIFY(!f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    // The document has changed but the canvas still shows the old picture, which is what
    // suspending is for.
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), insideA), Qt::red));
    f.canvas->resumeRebuildingCompositorOnChangesToView();
    // Resuming must notice by itself that a change was missed, with no further change to trigger
    // it.
    QVERIFY(f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    f.waitForRendering();
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), insideA), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), f.viewPoint(QPointF(200, 170))), Qt::red));
}

// An object whose label is not among the visible ones must vanish from the picture and from hit
// testing alike; otherwise the user could pick something unseen.
void TestDocumentCanvasView::labelsHideObjectsAndClicksPassThrough()
{
    CanvasFixture f;
    ECLabel* shown = f.artboard()->addNewLabel(QStringLiteral("Shown"), Qt::green);
    ECLabel* hidden = f.artboard()->addNewLabel(QStringLiteral("Hidden"), Qt::red);
    f.object(QStringLiteral("A"))->setAssignedLabel(shown);
    f.object(QStringLiteral("B"))->setAssignedLabel(hidden);
    // Shown is in the set and Hidden is not, so A stays visible and B disappears.
    f.artboard()->setVisibleLabelsOfObjects(QSet<ECLabel*> { shown, nullptr });
    f.waitForRendering();
    const QPoint bOnly = f.viewPoint(QPointF(130, 70));
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), bOnly), f.artboard()->backgroundColor()));
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), f.viewPoint(QPointF(30, 30))), Qt::red));
    // The click on hidden B's spot reaches A behind it.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(90, 70)));
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });
    // No set at all means no filtering, which differs from an empty set; B has to be drawn again.
    f.artboard()->setVisibleLabelsOfObjects(std::nullopt);
    f.canvas->setSelectedObjects(f.named({ "B", "G" }));
    f.waitForRendering();
    QVERIFY(near(pixelAt(f.canvas->grab().toImage(), bOnly), Qt::blue));
}

void TestDocumentCanvasView::newlyCreatedObjectsCentreInVisibleRect()
{
    CanvasFixture f;
    f.canvas->setZoomFactor(4.0);
    // Only the artboard's lower right part in view.
    f.canvas->scrollToOrigin(QPointF(200, 150));
    // The part of the artboard that can be seen: the view's rectangle cut to the artboard, as the
    // view may also show pasteboard.
    const QRectF visible = f.canvas->visibleRectInDocument() & f.artboard()->rectInDocument();
    // Makes sure that only part of the artboard is in view, or its centre and the visible centre
    // would coincide and the test would prove nothing.
    QVERIFY(!visible.isEmpty() && visible != f.artboard()->rectInDocument());

    ECBaseObject* centred = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    f.artboard()->addNewlyCreatedObject(centred, f.canvas.get(), false, true, true, false);
    QCOMPARE(centred->position(), visible.center());
    QCOMPARE(centred->scale(), ECBaseObject::standardSizeForKind(QStringLiteral("ECRectObject")));

    // Scaled to the zoom: the same size on screen at any zoom.
    ECBaseObject* scaled = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    f.artboard()->addNewlyCreatedObject(scaled, f.canvas.get(), false, true, true, false, true);
    // At zoom 4 a quarter of the standard size in the document looks as large as the standard size
    // does at 100 %.
    QCOMPARE(scaled->scale(), ECBaseObject::standardSizeForKind(QStringLiteral("ECRectObject")) / 4.0);

    // Added next to a selected group member, into its group.
    f.canvas->setSelectedObjects(f.named({ "G1" }));
    ECBaseObject* inGroup = ECBaseObject::createObjectOfKind(QStringLiteral("ECEllipseObject"));
    f.artboard()->addNewlyCreatedObject(inGroup, f.canvas.get());
    // The new object joins the group of the selected member instead of landing on the artboard's
    // top level.
    QCOMPARE(inGroup->enclosingGroupObject(), f.object(QStringLiteral("G")));

    // Without a canvas: the artboard's centre.
    ECBaseObject* plain = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    f.artboard()->addNewlyCreatedObject(plain, nullptr, false, false, true, false);
    // Half of 300 × 200. With no canvas there is no visible part to go by.
    QCOMPARE(plain->position(), QPointF(150, 100));
}

// A marker is anchored to a document point but sized in view pixels. Clicking it calls the named
// slot on its target with the value given at construction.
void TestDocumentCanvasView::pointOfInterestLayerCallsItsAction()
{
    CanvasFixture f;
    ActionTarget target;
    auto* layer = new ECDocumentCanvasViewPointOfInterestExternalCustomLayer(QPointF(50, 50), QStringLiteral("first"),
                                                                             QSizeF(20, 20), f.canvas.get());
    layer->setTarget(&target);
    // The action is written with a trailing colon, meaning that it takes one argument; it reaches
    // the slot pointOfInterestClicked().
    layer->setAction(QStringLiteral("pointOfInterestClicked:"));
    f.canvas->addCustomExternalLayer(layer);
    f.canvas->setSelectedObjects(f.named({ "B" }));
    // The marker lies over A; the click goes to the marker, not to the selection.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(52, 48)));
    QCOMPARE(target.received, QVariantList { QStringLiteral("first") });
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "B" });
    // Its size stays the same on screen at another zoom.
    f.canvas->setZoomFactor(3.0);
    QCOMPARE(layer->frameInView(f.canvas.get()).size(), QSizeF(20, 20));
    // A read-only canvas still hands marker clicks on, and only those.
    f.canvas->setIsUserEditable(false);
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(50, 50)));
    QCOMPARE(target.received.size(), 2);
    // On an editable canvas a click on this empty spot would clear the selection; here B has to
    // stay.
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(5, 5)));
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "B" });
    f.canvas->setIsUserEditable(true);
    f.canvas->removeAllCustomExternalLayers();
    // Removal may finish after the call returns, so the test waits before it clicks the same spot
    // again, which must now reach A.
    QTRY_VERIFY(f.canvas->customExternalLayers().isEmpty());
    QTest::mouseClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, f.viewPoint(QPointF(52, 48)));
    QCOMPARE(target.received.size(), 2);
    QCOMPARE(f.namesOf(f.canvas->selectedObjects()), QStringList { "A" });
}

// Selecting an artboard itself, as opposed to objects on it, makes it active, empties the object
// selection and scrolls to it without changing the zoom.
void TestDocumentCanvasView::directlySelectedArtboardScrollsIntoView()
{
    CanvasFixture f;
    ECObjectsContainer* second = f.document->addNewObjectsContainer();
    QVERIFY(!second->rectInDocument().intersects(f.artboard()->rectInDocument()));
    f.canvas->setZoomFactor(2.0);
    f.canvas->canvasCenter();
    f.canvas->setSelectedObjects(f.named({ "A" }));
    // Confirms the starting point: the second artboard's middle is out of view, so the later check
    // can succeed only through scrolling.
    QVERIFY(!f.canvas->visibleRectInDocument().contains(second->rectInDocument().center()));

    f.canvas->setDirectlySelectedObjectsContainer(second, true);
    QCOMPARE(f.canvas->directlySelectedObjectsContainer(), second);
    QCOMPARE(f.canvas->activeObjectsContainer(), second);
    QVERIFY(f.canvas->selectedObjects().isEmpty());
    QCOMPARE(f.canvas->zoomFactor(), 2.0);
    // The probe lies one point inside the corner, away from rounding at the very edge.
    QVERIFY(f.canvas->visibleRectInDocument().contains(second->rectInDocument().topLeft() + QPointF(1, 1)));
    // Larger than the view: its top left corner comes into view rather than its middle.
    second->setSize(QSizeF(2000, 2000));
    // Going back to the first artboard scrolls away, so that selecting the second one again has to
    // bring it into view anew.
    f.canvas->setDirectlySelectedObjectsContainer(f.artboard(), true);
    f.canvas->setDirectlySelectedObjectsContainer(second, true);
    QVERIFY(f.canvas->visibleRectInDocument().contains(second->rectInDocument().topLeft() + QPointF(1, 1)));
    // Selecting objects takes the direct selection away again.
    f.canvas->setSelectedObjects(f.named({ "B" }));
    QCOMPARE(f.canvas->directlySelectedObjectsContainer(), nullptr);
    QCOMPARE(f.canvas->activeObjectsContainer(), f.artboard());
}

void TestDocumentCanvasView::pasteAndConvertSelectWhatTheyMade()
{
    CanvasFixture f;
    QMimeData pasteboard;
    // The objects are written to a local QMimeData, so the test neither reads nor overwrites the
    // user's clipboard.
    QVERIFY(ECEditingOperations::writeObjectsToPasteboard(f.named({ "A", "B" }), &pasteboard));
    QMimeData foreign;
    foreign.setText(QStringLiteral("not objects"));
    // Data with no objects in it is turned down by the query and also by the operation, which
    // returns an empty list.
    QVERIFY(!f.canvas->canAddObjectsFromPasteboard(&foreign));
    QVERIFY(f.canvas->addObjectsFromPasteboard(&foreign).isEmpty());

    // Refused while the canvas is not user-editable.
    const int steps = f.document->undoManager()->count();
    f.canvas->setIsUserEditable(false);
    QVERIFY(!f.canvas->canAddObjectsFromPasteboard(&pasteboard));
    QVERIFY(f.canvas->addObjectsFromPasteboard(&pasteboard).isEmpty());
    QVERIFY(!f.canvas->canConvertObjectsToPathObjects(f.named({ "A" })));
    QVERIFY(f.canvas->convertObjectsToPathObjects(f.named({ "A" })).isEmpty());
    QCOMPARE(f.document->undoManager()->count(), steps);
    // The four top-level objects are unchanged: neither the paste nor the conversion got through.
    QCOMPARE(f.artboard()->objects().size(), 4);
    f.canvas->setIsUserEditable(true);

    const QList<ECBaseObject*> pasted = f.canvas->addObjectsFromPasteboard(&pasteboard);
    QApplication::processEvents();
    QCOMPARE(pasted.size(), 2);
    QCOMPARE(f.canvas->selectedObjects(), pasted);
    // Pasted copies need identifiers of their own, as the originals are still on the same
    // artboard.
    QVERIFY(pasted.first()->uniqueIdentifier() != f.object(QStringLiteral("A"))->uniqueIdentifier());
    QCOMPARE(f.artboard()->objects().size(), 6);
    // Two objects were pasted, but one undo takes them both back.
    QCOMPARE(f.document->undoManager()->count(), steps + 1);

    const QList<ECBaseObject*> paths = f.canvas->convertObjectsToPathObjects(f.named({ "A" }));
    QApplication::processEvents();
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths.first()->className(), QStringLiteral("ECPathObject"));
    QCOMPARE(f.canvas->selectedObjects(), paths);
    QCOMPARE(f.document->undoManager()->count(), steps + 2);
    QVERIFY(!f.artboard()->containsObject(f.object(QStringLiteral("A"))));
    f.document->undoManager()->undo();
    QApplication::processEvents();
    QVERIFY(f.artboard()->containsObject(f.object(QStringLiteral("A"))));
    // Undoing the conversion takes the path off the artboard, so it must leave the selection too.
    QVERIFY(!f.canvas->selectedObjects().contains(paths.first()));
}

// Generates main() with a QApplication, which widgets need. The moc output is included because
// classes with Q_OBJECT are defined in this source file; the member functions below are declared
// already and may be defined after it.
QTEST_MAIN(TestDocumentCanvasView)
#include "tst_documentcanvasview.moc"

// The pointer over an object outlines it, but only on a canvas the user can edit: a
// read-only canvas (a preview, the version browser) shows the artwork as it is.
void TestDocumentCanvasView::hoverOutlineOnlyWhileEditable_data()
{
    QTest::addColumn<bool>("editableWhileMoving");
    QTest::addColumn<bool>("editableAfterwards");
    QTest::newRow("editable") << true << true;
    QTest::newRow("read-only") << false << false;
    // No further move is sent in this row, so the outline has to go when editing is switched off
    // and not when the pointer next moves.
    QTest::newRow("made read-only while hovering") << true << false;
    QTest::newRow("made editable again") << false << true;
}

void TestDocumentCanvasView::hoverOutlineOnlyWhileEditable()
{
    QFETCH(bool, editableWhileMoving);
    QFETCH(bool, editableAfterwards);
    CanvasFixture f;
    f.canvas->setSelectedObjects({});
    f.waitForRendering();
    // The artboard ends at y = 200, so a point at y = 250 has no object under it.
    const QPoint empty = f.viewPoint(QPointF(300, 250));
    sendMouse(f.canvas.get(), QEvent::MouseMove, empty, Qt::NoButton, Qt::NoButton);
    QCOMPARE(f.canvas->objectUnderMouse(), nullptr);
    // The reference picture is taken with the pointer away from objects; any later difference is
    // the outline.
    const QImage plain = f.canvas->grab().toImage();

    f.canvas->setIsUserEditable(editableWhileMoving);
    const QPoint overA = f.viewPoint(QPointF(30, 30));
    sendMouse(f.canvas.get(), QEvent::MouseMove, overA, Qt::NoButton, Qt::NoButton);
    // For a read-only canvas no object counts as being under the pointer at all, so nothing else
    // can act on it either.
    QCOMPARE(f.canvas->objectUnderMouse() == f.object(QStringLiteral("A")), editableWhileMoving);
    f.canvas->setIsUserEditable(editableAfterwards);
    // Made editable again, the outline returns with the next move.
    if (editableAfterwards)
        sendMouse(f.canvas.get(), QEvent::MouseMove, overA + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    QCOMPARE(f.canvas->objectUnderMouse() == f.object(QStringLiteral("A")), editableAfterwards);
    const QImage hovered = f.canvas->grab().toImage();
    // Compares whole pictures: they must differ exactly when an outline is expected.
    QCOMPARE(hovered != plain, editableAfterwards);
    f.canvas->setIsUserEditable(true);
}

// The hover outline of a huge path is bounded: a path of 100,000 segments crossing each other
// is drawn as its frame, a dense one as its points a pixel apart; small outlines are drawn as
// they are. The pointer over such a path still picks it.
void TestDocumentCanvasView::hoverOutlineOfHugePathsIsBounded()
{
    const QPolygonF frame(QRectF(0, 0, 500, 500));
    QPainterPath small;
    small.addEllipse(QRectF(10, 10, 80, 40));
    // An ordinary outline has to come back equal, with no simplification.
    QCOMPARE(ECDocumentCanvasView::boundedHighlightOutline(small, frame), small);

    QPainterPath crossing;
    crossing.moveTo(0, 0);
    // Multiplying by large numbers and taking the remainder scatters the corners: the first is
    // (419, 229). The products reach about 10 billion, beyond a 32-bit integer, hence qint64.
    for (int i = 1; i <= 100000; ++i)
        crossing.lineTo((qint64(i) * 7919) % 500, (qint64(i) * 104729) % 500);
    const QPainterPath bounded = ECDocumentCanvasView::boundedHighlightOutline(crossing, frame);
    QVERIFY(bounded.elementCount() <= ECDocumentCanvasView::maximumHighlightOutlineElements);
    // The path's own coordinates end at 499 and the frame's at 500, so equal bounds show that the
    // frame was returned and not a thinned path.
    QCOMPARE(bounded.boundingRect(), frame.boundingRect());

    // 100,000 curves around a circle 40 pixels wide: its points merge, the shape stays.
    QPainterPath dense;
    dense.moveTo(220, 200);
    for (int i = 1; i <= 100000; ++i) {
        // a is the angle where curve i ends and b the one halfway along it. Both control points
        // sit at b on the circle, so the curves follow it closely.
        const double a = 2 * M_PI * i / 100000, b = 2 * M_PI * (i - 0.5) / 100000;
        dense.cubicTo(QPointF(200 + 20 * std::cos(b), 200 + 20 * std::sin(b)),
                      QPointF(200 + 20 * std::cos(b), 200 + 20 * std::sin(b)),
                      QPointF(200 + 20 * std::cos(a), 200 + 20 * std::sin(a)));
    }
    const QPainterPath merged = ECDocumentCanvasView::boundedHighlightOutline(dense, frame);
    // The circle is about 126 pixels around, so points a pixel apart come to roughly 126 elements,
    // against 300,001 in the input.
    QVERIFY(merged.elementCount() <= 200);
    // Each box, grown by 1.5 pixels, has to contain the other. Together the two checks bound the
    // difference on all sides, so the shape has neither shrunk nor grown.
    QVERIFY(merged.boundingRect().adjusted(-1.5, -1.5, 1.5, 1.5).contains(dense.boundingRect()));
    QVERIFY(dense.boundingRect().adjusted(-1.5, -1.5, 1.5, 1.5).contains(merged.boundingRect()));

    // On the canvas: a crossing path object under the pointer is picked and outlined.
    CanvasFixture f;
    f.canvas->setSelectedObjects({});
    auto* path = new ECPathObject(f.artboard());
    QPainterPath outline;
    outline.moveTo(0, 0);
    // The same scatter as above, within 100 × 100, so the segments cross each other many times
    // over.
    for (int i = 1; i <= 100000; ++i)
        outline.lineTo((qint64(i) * 7919) % 100, (qint64(i) * 104729) % 100);
    path->setPathInObjectCoordinates(outline);
    path->setPosition(QPointF(150, 150));
    path->setScale(QSizeF(100, 100));
    f.artboard()->addObject(path);
    f.waitForRendering();
    const QImage plain = f.canvas->grab().toImage();
    // Element 0 is the starting point and element 1 the end of the first segment, so this corner
    // is certain to lie on the drawn line. The object's transform then carries it from object to
    // artboard coordinates.
    const QPainterPath::Element corner = path->outlinePath().elementAt(1);
    const QPointF onALine = path->transform().map(QPointF(corner.x, corner.y));
    sendMouse(f.canvas.get(), QEvent::MouseMove, f.viewPoint(onALine), Qt::NoButton, Qt::NoButton);
    // Bounding the drawn outline must not affect picking, which still has to find the real path.
    QCOMPARE(f.canvas->objectUnderMouse(), path);
    QVERIFY(f.canvas->grab().toImage() != plain);
}
