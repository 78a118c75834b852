// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasSnapper.h"
#include "core/canvas/ECDocumentCanvasViewHandle.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/canvas/ECPathObjectEditSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/filters/effects/ECTwistFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECUndo.h"
#include "helper_CanvasFixture.h"
#include "platform/foundation/StringTables.h"

#include <QApplication>
#include <QTest>
#include <QUndoStack>

#include <cmath>

// Drives a shown canvas with synthetic mouse and key events and checks what the user's editing
// does to objects, selection, guides, cursor, pictures and the undo stack. The helpers send events
// synchronously, so results can be read right after a call, while rendering goes on later and has
// to be waited for. Most tests build a fresh fixture, clear the undo stack after their set-up,
// perform a gesture and then count steps. Slots ending in _data supply the rows for the slot of
// the same name. The declaration here lets modifier flags be a column type in those rows.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The button argument is the one that changed and buttons are those held after the event, which is
// why press, move and release pass different pairs. The point is in widget coordinates; the global
// position is derived from it.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership.
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void press(QWidget* widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void moveTo(QWidget* widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move changes no button, so the first is NoButton, while the held left button marks it as
    // part of a drag.
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

void release(QWidget* widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The released button is named as the one that changed but is no longer among those held.
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A drag in several steps, as a hand makes it.
void drag(QWidget* widget, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(widget, from, modifiers);
    // The steps land at one, two, three and four quarters of the way. For a drag by 40 these are
    // 10, 20, 30 and 40, so the last move already reaches the end point before the release.
    for (int i = 1; i <= 4; ++i)
        moveTo(widget, from + (to - from) * i / 4.0, modifiers);
    release(widget, to, modifiers);
}

// The tolerance applies to each axis by itself, not to the distance between the points.
bool close(const QPointF& a, const QPointF& b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

bool close(const QRectF& a, const QRectF& b, double tolerance = 1e-6)
{
    // Comparing opposite corners covers the size as well, because a wrong width or height shifts
    // the bottom-right corner.
    return close(a.topLeft(), b.topLeft(), tolerance) && close(a.bottomRight(), b.bottomRight(), tolerance);
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Steps the user could undo now. Tests run without returning to the event loop, so the
// event's implicit group is closed here as the loop would.
int undoSteps(ECDocument* document)
{
    ECUndo::closeImplicitGroup(document->undoManager());
    // index() counts the steps now applied, so it falls after an undo, while count() would still
    // include the undone ones.
    return document->undoManager()->index();
}

// Forgets the set-up's changes.
void resetUndo(ECDocument* document)
{
    // The group is closed before the clear, so changes made during set-up are finished steps when
    // the stack is emptied and cannot be counted with the first gesture.
    ECUndo::closeImplicitGroup(document->undoManager());
    document->undoManager()->clear();
}

// Observes the editing side of a canvas.
class EditingDelegate : public ECDocumentCanvasViewDelegate {
public:
    int helpChanges = 0;
    int handleUpdates = 0;
    int entered = 0;
    int exited = 0;
    bool answerColorEdit = true;
    QList<ECColorHandle*> colorEdits;
    // Gets one entry per help notice, so a test can tell what the canvas said about itself at the
    // very moment of that notice.
    QList<bool> modifyingDuringHelpChange;

    // Asks the canvas back from inside the notice, which shows whether its drag state was already
    // set when the delegates were told.
    void canvasDidChangeModifierHelpStack(ECDocumentCanvasView* canvas) override
    {
        ++helpChanges;
        modifyingDuringHelpChange.append(canvas->userIsCurrentlyModifyingObjects());
    }
    void canvasDidUpdateHandles(ECDocumentCanvasView*) override { ++handleUpdates; }
    void canvasDidEnterSingleObjectToolMode(ECDocumentCanvasView*) override { ++entered; }
    void canvasDidExitSingleObjectToolMode(ECDocumentCanvasView*) override { ++exited; }
    // Keeps the handle it was asked about, so the test can compare it with the gradient step's own
    // handle, and then gives the prepared answer.
    bool canvasRequestsEditOfColorHandle(ECDocumentCanvasView*, ECColorHandle* handle, const QPointF&,
                                         QObject*) override
    {
        colorEdits.append(handle);
        return answerColorEdit;
    }
};

} // namespace

// The tests share no members, and each builds its own document, so they can run alone or in a
// different order.
class TestCanvasEditing : public QObject {
    Q_OBJECT

private slots:
    void snapperBoundsFollowTheObjects_data();
    void snapperBoundsFollowTheObjects();
    void dragMovesByMouseDeltaAsOneStep_data();
    void dragMovesByMouseDeltaAsOneStep();
    void escapeCancelsMoveWithoutStep();
    void dragsEndKeepOrTakeBack_data();
    void dragsEndKeepOrTakeBack();
    void draggedObjectIsDrawnLiveOverPictureOfTheRest();
    void flickLeavesTheSamePictureAsAFreshCanvas_data();
    void flickLeavesTheSamePictureAsAFreshCanvas();
    void resizeGripFollowsModifiers_data();
    void resizeGripFollowsModifiers();
    void snapsToGuideWithinThresholdOnly_data();
    void snapsToGuideWithinThresholdOnly();
    void arrowKeysNudge_data();
    void arrowKeysNudge();
    void rotateGripTurnsObject_data();
    void rotateGripTurnsObject();
    void severalObjectsShareOneBoxOfGrips();
    void modifierHelpFollowsHeldKeys();
    void guidesDraggedOutMovedAndRemoved();
    void cursorTellsWhatAPressWouldDo_data();
    void cursorTellsWhatAPressWouldDo();
    void colorHandlesFollowZoomAndAskDelegate_data();
    void colorHandlesFollowZoomAndAskDelegate();
    void pathModeAddsMovesAndDeletesNodes();
    void addPointStartsAPathOfTooFewNodes_data();
    void addPointStartsAPathOfTooFewNodes();
    void toolModeRefusalsAndExit();
    void renderingSettlesAtFittedZoom();
};

void TestCanvasEditing::dragMovesByMouseDeltaAsOneStep_data()
{
    // The same mouse path is repeated at several zooms to show that the distance on screen is
    // converted into artboard points.
    QTest::addColumn<double>("zoom");
    QTest::newRow("50 %") << 0.5;
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("300 %") << 3.0;
}

void TestCanvasEditing::dragMovesByMouseDeltaAsOneStep()
{
    QFETCH(double, zoom);
    CanvasFixture f;
    // With snapping on, a nearby line could pull the object off the exact mouse distance that is
    // compared below.
    f.artboard()->setSnappingEnabled(false);
    resetUndo(f.document);
    f.canvas->setZoomFactor(zoom);
    f.canvas->scrollToOrigin(QPointF(0, 0));
    ECBaseObject* a = f.object(QStringLiteral("A"));
    const QPointF start = a->position();
    // viewPoint rounds to whole pixels, which does no harm here: the move is measured from this
    // same point, so the rounding cancels out.
    const QPointF from = f.viewPoint(QPointF(30, 30));
    const QPointF delta(30, 21);

    press(f.canvas.get(), from);
    // The press alone selects the object; no movement or release is needed for it.
    QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ a }));
    moveTo(f.canvas.get(), from + delta / 2);
    QVERIFY(f.canvas->userIsCurrentlyModifyingObjects());
    moveTo(f.canvas.get(), from + delta);
    release(f.canvas.get(), from + delta);

    QVERIFY(!f.canvas->userIsCurrentlyModifyingObjects());
    // The mouse goes (30, 21) pixels. That is (60, 42) points at 50 %, (30, 21) at 100 % and (10,
    // 7) at 300 %.
    QVERIFY2(close(a->position(), start + delta / zoom),
             qPrintable(QStringLiteral("moved to %1,%2").arg(a->position().x()).arg(a->position().y())));
    // Two moves and a release still make a single step, so one undo brings back the starting
    // position.
    QCOMPARE(undoSteps(f.document), 1);
    QVERIFY(ECUndo::undo(f.document->undoManager()));
    QVERIFY(close(a->position(), start));

    // A click without movement moves nothing and leaves no step.
    press(f.canvas.get(), from);
    release(f.canvas.get(), from);
    QVERIFY(close(a->position(), start));
    QCOMPARE(f.document->undoManager()->index(), 0);
}

void TestCanvasEditing::escapeCancelsMoveWithoutStep()
{
    CanvasFixture f;
    resetUndo(f.document);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    const QPointF start = a->position();
    const QPointF from = f.viewPoint(QPointF(30, 30));
    press(f.canvas.get(), from);
    moveTo(f.canvas.get(), from + QPointF(40, 40));
    // Snapping keeps its default here, so the test asks whether A moved and not by how much.
    QVERIFY(!close(a->position(), start));
    QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
    QVERIFY(close(a->position(), start));
    QVERIFY(!f.canvas->userIsCurrentlyModifyingObjects());
    // The help goes with the cancelled drag although the mouse button is still down.
    QVERIFY(f.canvas->topmostModifiersHelpToDisplay() == nullptr);
    // The button comes up after the cancel at the dragged place. This late release must not
    // complete the move after all.
    release(f.canvas.get(), from + QPointF(40, 40));
    QVERIFY(close(a->position(), start));
    // The index also drops to zero when a step is pushed and then undone, so it cannot by itself
    // rule out a leftover; the count and redo checks below do that.
    QCOMPARE(undoSteps(f.document), 0);
    // Redo must not bring the cancelled move back.
    QCOMPARE(f.document->undoManager()->count(), 0);
    QVERIFY(!ECUndo::canRedo(f.document->undoManager()));
}

void TestCanvasEditing::dragsEndKeepOrTakeBack_data()
{
    // Each kind of drag, let go, cancelled by Escape, and with a modifier pressed while it
    // lasts. Steps: "press X Y" (artboard points), "press grip N", "press rotate", "press
    // ruler", "move X Y", "release", "key K" (pressed and held), "+shift" after a press or
    // move holds Shift during it. Snapping is off; A is (20, 20, 80, 60).
    QTest::addColumn<QStringList>("selected");
    // Steps are separated by a semicolon and one blank, and words within a step by single blanks.
    // The parser in the test splits on exactly these.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QRectF>("expectedA");
    // Names must be listed in alphabetical order, because the test sorts the actual selection
    // before comparing.
    QTest::addColumn<QStringList>("expectedSelection");
    QTest::addColumn<QString>("undoName"); // empty: no step
    QTest::addColumn<int>("guides");
    const QRectF a(20, 20, 80, 60);
    const QStringList none;
    const QStringList justA { QStringLiteral("A") };
    const QStringList justG { QStringLiteral("G") };
    // The mouse goes from (30, 30) to (50, 40), so A's top left goes from (20, 20) to (40, 30).
    QTest::newRow("move") << justA << "press 30 30; move 50 40; release" << QRectF(40, 30, 80, 60) << justA << "Move"
                          << 0;
    // One pixel each way is too little to begin a drag, so the gesture counts as a click and
    // leaves no step.
    QTest::newRow("move within the threshold") << justA << "press 30 30; move 31 31; release" << a << justA << "" << 0;
    QTest::newRow("move, Escape") << justA << "press 30 30; move 60 60; key Escape; release" << a << justA << "" << 0;
    // The free move is (30, 10). Shift keeps the larger direction and drops the other, so A ends
    // at (50, 20) instead of (50, 30), with no further mouse move needed.
    QTest::newRow("move, Shift pressed") << justA << "press 30 30; move 60 40; key Shift; release"
                                         << QRectF(50, 20, 80, 60) << justA << "Move" << 0;
    // Shift goes down between the press and the first move. The end must be the same as when it is
    // pressed in the middle of the drag.
    QTest::newRow("move, Shift before moving") << justA << "press 30 30; key Shift; move 60 40 +shift; release"
                                               << QRectF(50, 20, 80, 60) << justA << "Move" << 0;
    // Grip 4 is the bottom-right corner at (100, 80). Dragging it to (120, 90) adds 20 to the
    // width and 10 to the height.
    QTest::newRow("resize") << justA << "press grip 4; move 120 90; release" << QRectF(20, 20, 100, 70) << justA
                            << "Resize" << 0;
    QTest::newRow("resize, Escape") << justA << "press grip 4; move 120 90; key Escape; release" << a << justA << ""
                                    << 0;
    // The width grows from 80 to 100, a factor of 1.25. Shift applies that to the height too, so
    // 60 becomes 75.
    QTest::newRow("resize, Shift pressed") << justA << "press grip 4; move 120 80; key Shift; release"
                                           << QRectF(20, 20, 100, 75) << justA << "Resize" << 0;
    // The end point (200, 50) lies straight to the right of A's centre (60, 50), which is a
    // quarter turn. The 80 × 60 box becomes 60 × 80 around that centre, so it starts at (30, 10).
    QTest::newRow("rotate") << justA << "press rotate; move 200 50; release" << QRectF(30, 10, 60, 80) << justA
                            << "Rotate" << 0;
    QTest::newRow("rotate, Escape") << justA << "press rotate; move 200 50; key Escape; release" << a << justA << ""
                                    << 0;
    // The band spans (10, 70) to (50, 190) and overlaps A's lower left. B begins at x = 60 and is
    // missed, and G gives way to the new selection.
    QTest::newRow("band") << justG << "press 10 190; move 50 70; release" << a << justA << "" << 0;
    // Escape leaves nothing selected: without Shift the former selection of G is not brought back.
    QTest::newRow("band, Escape") << justG << "press 10 190; move 50 70; key Escape; release" << a << none << "" << 0;
    // With Shift held from the press on, G stays selected and A joins it.
    QTest::newRow("band, Shift adds") << justG << "press 10 190 +shift; move 50 70 +shift; release" << a
                                      << QStringList { QStringLiteral("A"), QStringLiteral("G") } << "" << 0;
    // Here Escape returns to the selection that Shift had kept at the press, which is G without A.
    QTest::newRow("band, Shift, Escape") << justG << "press 10 190 +shift; move 50 70 +shift; key Escape; release" << a
                                         << justG << "" << 0;
    // Shift pressed while the band is open does not disturb it, and A is still picked up.
    QTest::newRow("band, Shift pressed") << none << "press 10 190; move 50 70; key Shift; release" << a << justA << ""
                                         << 0;
    // The asterisk asks for one undo step without checking its name.
    QTest::newRow("guide") << none << "press ruler; move 150 50; release" << a << none << "*" << 1;
    QTest::newRow("guide, Escape") << none << "press ruler; move 150 50; key Escape; release" << a << none << "" << 0;
}

void TestCanvasEditing::dragsEndKeepOrTakeBack()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, steps);
    QFETCH(QRectF, expectedA);
    QFETCH(QStringList, expectedSelection);
    QFETCH(QString, undoName);
    QFETCH(int, guides);
    CanvasFixture f;
    f.artboard()->setSnappingEnabled(false);
    // Rulers are switched on just for the rows that pull a guide out of one, so the other rows
    // work on a canvas without them.
    f.artboard()->setShowRulers(steps.contains(QStringLiteral("ruler")));
    // The selection is made before the undo stack is cleared, so setting it up cannot count as a
    // step of the gesture.
    f.canvas->setSelectedObjects(f.named(selected));
    resetUndo(f.document);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    // The index matters for resize grips alone; for another kind the first match is taken. A
    // missing handle gives (-1, -1), which the check before the press catches.
    const auto handlePoint = [&f](ECDocumentCanvasViewHandle::Kind kind, int index) {
        for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
            if (h->kind() == kind && (kind != ECDocumentCanvasViewHandle::Resize || h->index() == index))
                return h->currentPositionInViewCoordinates();
        }
        return QPointF(-1, -1);
    };
    // Remembers where the mouse is between steps, because a key or release step names no point of
    // its own.
    QPointF last;
    for (const QString& step : steps.split(QStringLiteral("; "))) {
        const QStringList words = step.split(QLatin1Char(' '));
        // The marker has to be the last word of its step. In a one-word step such as "release" the
        // last word is the verb itself, which gives no modifier.
        const Qt::KeyboardModifiers modifiers
            = words.last() == QStringLiteral("+shift") ? Qt::ShiftModifier : Qt::NoModifier;
        const QString verb = words.first();
        if (verb == QStringLiteral("press")) {
            if (words.at(1) == QStringLiteral("grip"))
                last = handlePoint(ECDocumentCanvasViewHandle::Resize, words.at(2).toInt());
            else if (words.at(1) == QStringLiteral("rotate"))
                last = handlePoint(ECDocumentCanvasViewHandle::Rotate, -1);
            else if (words.at(1) == QStringLiteral("ruler"))
                last = QPointF(300, 10);
            else
                last = f.viewPoint(QPointF(words.at(1).toDouble(), words.at(2).toDouble()));
            // A negative x means that the wanted grip was not found. The step text in the message
            // tells which one.
            QVERIFY2(last.x() >= 0, qPrintable(step));
            press(f.canvas.get(), last, modifiers);
        } else if (verb == QStringLiteral("move")) {
            last = f.viewPoint(QPointF(words.at(1).toDouble(), words.at(2).toDouble()));
            moveTo(f.canvas.get(), last, modifiers);
        } else if (verb == QStringLiteral("release")) {
            // The release carries no modifiers, also in rows that held Shift. Their expected
            // frames still show the effect of Shift, so the release must not recompute the drag
            // without it.
            release(f.canvas.get(), last);
        } else if (verb == QStringLiteral("key")) {
            // The key goes down and is not let go, so Shift stays in force until the drag ends. A
            // word other than Shift is taken as Escape.
            QTest::keyPress(f.canvas.get(), words.at(1) == QStringLiteral("Shift") ? Qt::Key_Shift : Qt::Key_Escape);
        }
    }
    // The bounding box after rotation is compared, not the frame, so the same column serves moves,
    // resizes and turns.
    QVERIFY2(close(a->transformedBoundingRect(), expectedA, 1e-6), qPrintable(describe(a->transformedBoundingRect())));
    QStringList selection = f.namesOf(f.canvas->selectedObjects());
    // Sorting makes the comparison independent of the order in which the canvas lists its
    // selection.
    selection.sort();
    QCOMPARE(selection, expectedSelection);
    QCOMPARE(undoSteps(f.document), undoName.isEmpty() ? 0 : 1);
    // The row's name is turned into a text key, for example "_CanvasUndo_Move", and compared in
    // the current language.
    if (!undoName.isEmpty() && undoName != QStringLiteral("*"))
        QCOMPARE(f.document->undoManager()->undoText(), localized(QStringLiteral("_CanvasUndo_") + undoName));
    // Nothing cancelled is left to redo.
    QVERIFY(!ECUndo::canRedo(f.document->undoManager()));
    QCOMPARE(f.artboard()->rulerGuides().size(), guides);
    // Whatever the end, the drag's traces are gone.
    QVERIFY(!f.canvas->userIsCurrentlyModifyingObjects());
    QVERIFY(f.canvas->topmostModifiersHelpToDisplay() == nullptr);
}

void TestCanvasEditing::draggedObjectIsDrawnLiveOverPictureOfTheRest()
{
    CanvasFixture f;
    f.artboard()->setSnappingEnabled(false);
    // The first picture has to be complete, otherwise the initial colour check could read an empty
    // canvas.
    f.waitForRendering();
    ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(f.artboard());
    ECBaseObject* a = f.object(QStringLiteral("A"));
    // Grabbing paints the widget at once, including what is drawn live above the cached picture.
    // The view point is scaled by the device pixel ratio because the image is in physical pixels.
    const auto colorAt = [&f](const QPointF& artboardPoint) {
        const QImage image = f.canvas->grab().toImage();
        const QPointF v = f.viewPoint(artboardPoint);
        return image.pixelColor(int(v.x() * image.devicePixelRatio()), int(v.y() * image.devicePixelRatio()));
    };
    // The point (30, 30) lies in A and outside B, whose frame begins at x = 60, so nothing covers
    // the red.
    QCOMPARE(colorAt(QPointF(30, 30)), QColor(Qt::red));

    // A goes down by 100 points and is held there.
    const QPointF from = f.viewPoint(QPointF(30, 30));
    press(f.canvas.get(), from);
    moveTo(f.canvas.get(), from + QPointF(0, 50));
    moveTo(f.canvas.get(), from + QPointF(0, 100));
    // The layer makes a new picture without the dragged object some time after the drag starts.
    // Both conditions are needed: A is left out, and no further rebuild is running.
    QTRY_VERIFY(layer->cachedState().excludedRootIdentifiers.contains(a->uniqueIdentifier())
                && !f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    // A now covers (20, 120) to (100, 180), so (40, 150) is inside it, while its old place shows
    // the artboard's background colour.
    QCOMPARE(colorAt(QPointF(40, 150)), QColor(Qt::red));
    QCOMPARE(colorAt(QPointF(30, 30)), QColor(255, 255, 240));
    // Further steps change no picture.
    const QImage picture = layer->cachedImage();
    moveTo(f.canvas.get(), from + QPointF(0, 110));
    // After ten more points A reaches down to y = 190. Before that move it ended at 180, so red at
    // y = 185 proves that the drawing follows the mouse.
    QCOMPARE(colorAt(QPointF(40, 185)), QColor(Qt::red));
    QVERIFY(!f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    // The cache key changes when an image is replaced or modified, so an equal key shows that the
    // picture of the rest was reused.
    QCOMPARE(layer->cachedImage().cacheKey(), picture.cacheKey());

    // Let go: the whole artboard is drawn again, and A never vanishes meanwhile.
    release(f.canvas.get(), from + QPointF(0, 110));
    // Read without waiting: the cached picture may still lack A here, so the live drawing has to
    // go on until the new picture is there.
    QCOMPARE(colorAt(QPointF(40, 185)), QColor(Qt::red));
    // An empty exclusion list means that A is part of the cached picture again. The colours are
    // then checked once more without the live drawing.
    QTRY_VERIFY(layer->cachedState().excludedRootIdentifiers.isEmpty()
                && !f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    QCOMPARE(colorAt(QPointF(40, 185)), QColor(Qt::red));
    QCOMPARE(colorAt(QPointF(30, 30)), QColor(255, 255, 240));
}

void TestCanvasEditing::flickLeavesTheSamePictureAsAFreshCanvas_data()
{
    // A press, a single move past the threshold and a release, all before the event loop
    // turns, as a quick flick of the mouse arrives.
    QTest::addColumn<int>("handleKind"); // -1: the object's body
    // The step is in view pixels, which equal artboard points at the fixture's zoom of 1.
    QTest::addColumn<QPointF>("step");
    QTest::newRow("move") << -1 << QPointF(40, 60);
    QTest::newRow("resize") << int(ECDocumentCanvasViewHandle::Resize) << QPointF(30, 20);
    QTest::newRow("rotate") << int(ECDocumentCanvasViewHandle::Rotate) << QPointF(60, 40);
}

void TestCanvasEditing::flickLeavesTheSamePictureAsAFreshCanvas()
{
    QFETCH(int, handleKind);
    QFETCH(QPointF, step);
    CanvasFixture f;
    // Snapping could change where the flick ends; without it the result depends on the mouse
    // alone.
    f.artboard()->setSnappingEnabled(false);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    f.canvas->setSelectedObjects({ a });
    f.waitForRendering();
    // Frame and rotation are both kept, because the rows change different ones of them.
    const QRectF frameBefore = a->frame();
    const double rotationBefore = a->rotation();

    QPointF from = f.viewPoint(QPointF(30, 30));
    if (handleKind >= 0) {
        ECDocumentCanvasViewHandle* grip = nullptr;
        for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
            // For a resize the bottom-right grip is chosen out of several; for a turn the kind is
            // enough.
            if (h->kind() == handleKind && (handleKind != ECDocumentCanvasViewHandle::Resize || h->index() == 4))
                grip = h;
        }
        QVERIFY(grip);
        from = grip->currentPositionInViewCoordinates();
    }
    press(f.canvas.get(), from);
    moveTo(f.canvas.get(), from + step);
    release(f.canvas.get(), from + step);
    // Without this check a flick that did nothing would pass, since two pictures of an unchanged
    // document match as well.
    QVERIFY(a->frame() != frameBefore || a->rotation() != rotationBefore);

    // The selection is cleared so that its grips do not appear in the grab; the fresh canvas has
    // none to match them.
    f.canvas->setSelectedObjects({});
    f.waitForRendering();
    const QImage afterFlick = f.canvas->grab().toImage();

    // A second canvas on the same document has no history of the drag, so its picture serves as
    // the correct one. It takes over size, zoom and centring to be comparable pixel by pixel.
    ECDocumentCanvasView fresh;
    fresh.resize(f.canvas->size());
    fresh.setDocument(f.document);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.canvasZoom100Percent();
    fresh.canvasCenter();
    // A different visible part would make the pixel comparison meaningless, so this is ruled out
    // first.
    QCOMPARE(fresh.visibleRectInDocument(), f.canvas->visibleRectInDocument());
    ECObjectsContainerLayer* layer = fresh.objectsContainerLayerForObjectsContainer(f.artboard());
    // This waits for the second canvas's own layer, since the fixture's wait looks at the first
    // canvas.
    QTRY_VERIFY(layer && !layer->cachedImage().isNull() && !fresh.anyObjectContainerLayerCompositorIsRebuilding());
    const QImage reference = fresh.grab().toImage();
    fresh.teardown();

    // The pixel loops read both images at the same coordinates and therefore need equal sizes.
    QCOMPARE(afterFlick.size(), reference.size());
    int differing = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x)
            differing += afterFlick.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
    }
    // Not a single pixel may differ. The count tells more on failure than a plain comparison of
    // the images would.
    QCOMPARE(differing, 0);
}

void TestCanvasEditing::resizeGripFollowsModifiers_data()
{
    // A is (20, 20, 80, 60); its bottom-right grip is dragged by (+40, +10) at 100 %.
    QTest::addColumn<int>("grip");
    // Modifier flags can be stored in a row because the type is declared to the meta-object system
    // at the top of the code.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QRectF>("expected");
    // The top left stays put, and the size grows from 80 × 60 by (40, 10) to 120 × 70.
    QTest::newRow("free") << 4 << Qt::KeyboardModifiers() << QRectF(20, 20, 120, 70);
    // The width factor 120 / 80 = 1.5 is larger than the height factor 70 / 60, so it is used for
    // both: 60 × 1.5 = 90.
    QTest::newRow("shift keeps aspect") << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier) << QRectF(20, 20, 120, 90);
    // The opposite corner moves the other way by the same amount, so the growth doubles to (80,
    // 20). The 160 × 80 box stays centred on (60, 50).
    QTest::newRow("alt from centre") << 4 << Qt::KeyboardModifiers(Qt::AltModifier) << QRectF(-20, 10, 160, 80);
    // From the centre the width goes from 80 to 160, a factor of 2, and the height follows to 120.
    // Centred on (60, 50), that box starts at (-20, -10).
    QTest::newRow("shift alt") << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier)
                               << QRectF(-20, -10, 160, 120);
    // The right edge grip: only the width changes; with Shift the height follows about the centre line.
    QTest::newRow("edge") << 3 << Qt::KeyboardModifiers() << QRectF(20, 20, 120, 60);
    // The width factor of 1.5 makes the height 90. Spread evenly about y = 50, it runs from 5 to
    // 95.
    QTest::newRow("edge shift") << 3 << Qt::KeyboardModifiers(Qt::ShiftModifier) << QRectF(20, 5, 120, 90);
    // Dragged past the opposite side, the frame stops at its smallest instead of flipping.
    QTest::newRow("top left past") << 0 << Qt::KeyboardModifiers() << QRectF(99, 79, 1, 1);
}

void TestCanvasEditing::resizeGripFollowsModifiers()
{
    QFETCH(int, grip);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QRectF, expected);
    CanvasFixture f;
    f.artboard()->setSnappingEnabled(false);
    resetUndo(f.document);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    f.canvas->setSelectedObjects({ a });
    ECDocumentCanvasViewHandle* handle = nullptr;
    for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
        if (h->kind() == ECDocumentCanvasViewHandle::Resize && h->index() == grip)
            handle = h;
    }
    // If the numbering of the grips changes, the test stops here instead of using a null handle.
    QVERIFY(handle);
    const QPointF from = handle->currentPositionInViewCoordinates();
    // Grip 0 is the top-left corner, and 200 pixels both ways take it well past the fixed corner
    // at (100, 80). That leaves the 1 × 1 frame at (99, 79).
    const QPointF to = grip == 0 ? from + QPointF(200, 200) : from + QPointF(40, 10);
    drag(f.canvas.get(), from, to, modifiers);
    QVERIFY2(close(a->frame(), expected), qPrintable(describe(a->frame())));
    // The four moves of the drag must be joined into one step.
    QCOMPARE(undoSteps(f.document), 1);
    QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ a }));
}

void TestCanvasEditing::snapsToGuideWithinThresholdOnly_data()
{
    // A's left edge (20) is dragged to 150 − gap. At 150 stand, by source: a vertical guide,
    // a line of a 50-point grid, the artboard's centre; B's right edge is at 140. The
    // threshold is 6 screen pixels: 6 points at 100 %, 3 at 200 %.
    enum { Guide, Grid, Bounds, Objects };
    // Holds the enum as a plain number. The test compares it with 0 to 3, so the order of the enum
    // values and those comparisons must change together.
    QTest::addColumn<int>("source");
    QTest::addColumn<double>("zoom");
    // A positive gap stops the edge short of 150, a negative one takes it beyond.
    QTest::addColumn<double>("gap");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("snappingEnabled");
    QTest::addColumn<double>("expectedLeft");
    // The edge is let go at 145, five pixels from the guide, and is pulled on to it.
    QTest::newRow("100 % within") << int(Guide) << 1.0 << 5.0 << Qt::KeyboardModifiers() << true << 150.0;
    QTest::newRow("100 % beyond") << int(Guide) << 1.0 << 8.0 << Qt::KeyboardModifiers() << true << 142.0;
    // The edge goes past the guide to 154 and is pulled back, so the threshold works from both
    // sides.
    QTest::newRow("100 % other side") << int(Guide) << 1.0 << -4.0 << Qt::KeyboardModifiers() << true << 150.0;
    // At 200 % a gap of 2.5 points is 5 screen pixels, still inside the threshold.
    QTest::newRow("200 % within") << int(Guide) << 2.0 << 2.5 << Qt::KeyboardModifiers() << true << 150.0;
    // Four points would be close enough at 100 %, but here they are 8 screen pixels, so the edge
    // stays at 146.
    QTest::newRow("200 % beyond") << int(Guide) << 2.0 << 4.0 << Qt::KeyboardModifiers() << true << 146.0;
    // The gap of 3 lies within the threshold, so it is the modifier alone that keeps the edge at
    // 147.
    QTest::newRow("ctrl turns it off") << int(Guide) << 1.0 << 3.0 << Qt::KeyboardModifiers(Qt::ControlModifier) << true
                                       << 147.0;
    QTest::newRow("artboard flag off") << int(Guide) << 1.0 << 3.0 << Qt::KeyboardModifiers() << false << 147.0;
    QTest::newRow("grid within") << int(Grid) << 1.0 << 5.0 << Qt::KeyboardModifiers() << true << 150.0;
    QTest::newRow("grid beyond") << int(Grid) << 1.0 << 8.0 << Qt::KeyboardModifiers() << true << 142.0;
    // The artboard is 300 wide, so its centre line is at x = 150, and A's left edge can snap to
    // it.
    QTest::newRow("artboard centre") << int(Bounds) << 1.0 << 4.0 << Qt::KeyboardModifiers() << true << 150.0;
    // The edge is let go at 142, two points from B's right edge at 140, and snaps back to it.
    QTest::newRow("object edge") << int(Objects) << 1.0 << 8.0 << Qt::KeyboardModifiers() << true << 140.0;
}

void TestCanvasEditing::snapsToGuideWithinThresholdOnly()
{
    QFETCH(int, source);
    QFETCH(double, zoom);
    QFETCH(double, gap);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, snappingEnabled);
    QFETCH(double, expectedLeft);
    CanvasFixture f;
    ECObjectsContainer* artboard = f.artboard();
    artboard->setSnappingEnabled(snappingEnabled);
    // One source is switched on per row. Guide, grid and centre all offer x = 150, so with several
    // on, a pass would not tell which of them worked.
    artboard->setSnapToRulerGuides(source == 0);
    artboard->setSnapToGrid(source == 1);
    artboard->setSnapToObjectsContainerBounds(source == 2);
    artboard->setSnapToObjects(source == 3);
    auto* guide = new ECObjectsContainerRulerGuide();
    // A guide that is not horizontal fixes an x position, which is what A's left edge is tested
    // against.
    guide->setIsHorizontal(false);
    guide->setPosition(150);
    artboard->addRulerGuide(guide);
    auto* grid = new QObject();
    // The grid is a plain QObject here, and the spacing is given as a dynamic property under this
    // name. With 50 points, one of its lines falls on x = 150.
    grid->setProperty("spacing", 50.0);
    artboard->setGrid(grid);
    f.canvas->setZoomFactor(zoom);
    f.canvas->scrollToOrigin(QPointF(0, 0));
    ECBaseObject* a = f.object(QStringLiteral("A"));
    f.canvas->setSelectedObjects({ a });
    const QPointF from = f.viewPoint(QPointF(30, 30));
    // A's left edge starts at 20, so a way of 130 − gap takes it to 150 − gap. Multiplying by the
    // zoom gives view pixels: gap 2.5 at 200 % makes 255.
    const QPointF to = from + QPointF((130 - gap) * zoom, 0);
    // Ctrl at the press would pick into groups; it is held from the first move on.
    press(f.canvas.get(), from);
    for (int i = 1; i <= 4; ++i)
        moveTo(f.canvas.get(), from + (to - from) * i / 4.0, modifiers);
    // The modifiers are still held at the release, so letting go cannot snap the object after all.
    release(f.canvas.get(), to, modifiers);
    QVERIFY2(std::abs(a->frame().left() - expectedLeft) < 1e-6, qPrintable(describe(a->frame())));
    // Nothing horizontal lies near A's edges there (other objects' lines, L's centre at 25, may).
    if (source == 0 || source == 2)
        QCOMPARE(a->frame().top(), 20.0);
}

void TestCanvasEditing::arrowKeysNudge_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The distance is in artboard points for one key press; Shift makes it ten times as long.
    QTest::addColumn<QPointF>("delta");
    QTest::newRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPointF(1, 0);
    QTest::newRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPointF(-1, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPointF(0, -1);
    QTest::newRow("shift down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(0, 10);
    QTest::newRow("shift left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(-10, 0);
}

void TestCanvasEditing::arrowKeysNudge()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPointF, delta);
    CanvasFixture f;
    ECBaseObject* a = f.object(QStringLiteral("A"));
    ECBaseObject* g = f.object(QStringLiteral("G"));
    ECBaseObject* locked = f.object(QStringLiteral("L"));
    const QPointF startA = a->position(), startG = g->position(), startL = locked->position();
    // The locked object is selected on purpose: the keys have to pass over it and still move the
    // other two.
    f.canvas->setSelectedObjects({ a, g, locked });
    // Cleared after the selection is set, so the steps counted below come from the key presses.
    resetUndo(f.document);
    // The artboard announces a nudge once, whatever it moved: a notice per object made the
    // views rebuild over the whole selection once per object.
    struct Counting : ECDocumentDelegate {
        int calls = 0;
        void objectsInObjectsContainer(ECObjectsContainer*, ECDocument*, const QList<ECBaseObject*>&,
                                       ECChangeAspects) override
        {
            ++calls;
        }
    } counting;
    // The observer lives on the stack, so it is removed again before this function returns. It
    // watches the first key press only.
    f.document->addDelegate(&counting);
    QTest::keyClick(f.canvas.get(), Qt::Key(key), modifiers);
    f.document->removeDelegate(&counting);
    // A and the group both moved, yet one notice arrives. A notice for each object would give 2.
    QCOMPARE(counting.calls, 1);
    // Called for its effect, not its result: it closes the open undo group, so the next key press
    // begins a step of its own.
    undoSteps(f.document);
    QTest::keyClick(f.canvas.get(), Qt::Key(key), modifiers);
    // Two presses were sent, so the Shift row down, for example, ends 20 points lower.
    QVERIFY(close(a->position(), startA + 2 * delta));
    QVERIFY(close(g->position(), startG + 2 * delta));
    QVERIFY(close(locked->position(), startL)); // locked objects stay
    // One step per key press.
    QCOMPARE(undoSteps(f.document), 2);
    QVERIFY(ECUndo::undo(f.document->undoManager()));
    // Undo takes back the second press alone, which leaves the object one distance from its start.
    QVERIFY(close(a->position(), startA + delta));
    // Nothing selected: the keys are left to the window.
    f.canvas->setSelectedObjects({});
    // The event is built by hand so that its accepted flag can be read afterwards. Events start
    // out accepted, so a cleared flag shows that the canvas declined the key.
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(f.canvas.get(), &event);
    QVERIFY(!event.isAccepted());
}

void TestCanvasEditing::rotateGripTurnsObject_data()
{
    // Angles of the drag's end around A's centre, measured clockwise from straight up.
    QTest::addColumn<double>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<double>("expected");
    QTest::newRow("quarter") << 90.0 << Qt::KeyboardModifiers() << 90.0;
    // Thirty degrees anticlockwise is reported as 360 − 30 = 330, not as a negative angle.
    QTest::newRow("back") << -30.0 << Qt::KeyboardModifiers() << 330.0;
    // With Shift the angle goes to a fixed step, so 50 becomes 45.
    QTest::newRow("shift steps") << 50.0 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 45.0;
}

void TestCanvasEditing::rotateGripTurnsObject()
{
    QFETCH(double, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(double, expected);
    CanvasFixture f;
    ECBaseObject* a = f.object(QStringLiteral("A"));
    // The object's position is its centre, not its top left, as the frame (20, 20, 80, 60) with
    // centre (60, 50) shows.
    const QPointF centreBefore = a->position();
    f.canvas->setSelectedObjects({ a });
    resetUndo(f.document);
    ECDocumentCanvasViewHandle* grip = nullptr;
    for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
        if (h->kind() == ECDocumentCanvasViewHandle::Rotate)
            grip = h;
    }
    QVERIFY(grip);
    const QPointF centre = f.viewPoint(a->position());
    const QPointF from = grip->currentPositionInViewCoordinates();
    // The grip stands 24 pixels above the top edge, which is half of A's height, 30, above the
    // centre at zoom 1. Half a pixel is allowed because viewPoint rounds.
    QVERIFY(close(from, centre + QPointF(0, -30 - 24), 0.5)); // above the top edge
    const double radians = angle * M_PI / 180.0;
    // The y axis points down, so straight up is (0, -1): 0° gives that point, and 90° gives (1,
    // 0). The distance of 100 pixels is free to choose, as the direction decides the angle.
    const QPointF to = centre + QPointF(std::sin(radians), -std::cos(radians)) * 100.0;
    drag(f.canvas.get(), from, to, modifiers);
    // The tolerance of half a degree leaves room for the centre having been rounded to whole
    // pixels.
    QVERIFY2(std::abs(a->rotation() - expected) < 0.5, qPrintable(QString::number(a->rotation())));
    // Turning about the centre must leave the position unchanged.
    QVERIFY(close(a->position(), centreBefore));
    QCOMPARE(undoSteps(f.document), 1);
    // The grips turned with it.
    grip = nullptr;
    // The grip is looked up again, so the check uses a handle the canvas lists after the turn and
    // not the pointer from before.
    for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
        if (h->kind() == ECDocumentCanvasViewHandle::Rotate)
            grip = h;
    }
    QVERIFY(grip);
    const double r = a->rotation() * M_PI / 180.0;
    // The distance of 54 is again 30 + 24, now measured in the turned direction. After a quarter
    // turn the grip lies 54 pixels to the right of the centre.
    QVERIFY(close(grip->currentPositionInViewCoordinates(), centre + QPointF(std::sin(r), -std::cos(r)) * 54.0, 0.5));
}

void TestCanvasEditing::severalObjectsShareOneBoxOfGrips()
{
    // A (20, 20, 80, 60) and the group G (200, 100, 80, 60): one box (20, 20)–(280, 160).
    CanvasFixture f;
    f.artboard()->setSnappingEnabled(false);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    ECBaseObject* g = f.object(QStringLiteral("G"));
    f.canvas->setSelectedObjects({ a, g });
    resetUndo(f.document);
    // The index is compared for every kind here, so the rotate grip has to be asked for with index
    // 0.
    const auto grip = [&f](int kind, int index) -> ECDocumentCanvasViewHandle* {
        for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
            if (h->kind() == kind && h->index() == index)
                return h;
        }
        return nullptr;
    };
    QVERIFY(grip(ECDocumentCanvasViewHandle::Resize, 4));
    QVERIFY(close(grip(ECDocumentCanvasViewHandle::Resize, 4)->currentPositionInViewCoordinates(),
                  f.viewPoint(QPointF(280, 160)), 1e-6));

    // The bottom-right grip by 10 % of the box: both grow by 10 % from the box's top left.
    const QPointF from = grip(ECDocumentCanvasViewHandle::Resize, 4)->currentPositionInViewCoordinates();
    drag(f.canvas.get(), from, from + QPointF(26, 14));
    // The box is 260 × 140, so (26, 14) is 10 % both ways. A lies at the fixed corner, keeps its
    // place and grows from 80 × 60 to 88 × 66.
    QVERIFY2(close(a->frame(), QRectF(20, 20, 88, 66)), qPrintable(describe(a->frame())));
    // G's offset from the fixed corner grows as well: (180, 80) becomes (198, 88), which puts it
    // at (218, 108).
    QVERIFY2(close(g->frame(), QRectF(218, 108, 88, 66)), qPrintable(describe(g->frame())));
    // Two objects changed in one gesture, and they share a single step.
    QCOMPARE(undoSteps(f.document), 1);
    QVERIFY(ECUndo::undo(f.document->undoManager()));
    QVERIFY(close(a->frame(), QRectF(20, 20, 80, 60)));

    // A quarter turn about the box's centre (150, 90).
    ECDocumentCanvasViewHandle* rotate = grip(ECDocumentCanvasViewHandle::Rotate, 0);
    QVERIFY(rotate);
    const QPointF centre = f.viewPoint(QPointF(150, 90));
    // The drag ends straight to the right of the box's centre, which means 90° for the whole
    // selection.
    drag(f.canvas.get(), rotate->currentPositionInViewCoordinates(), centre + QPointF(200, 0));
    QVERIFY2(std::abs(a->rotation() - 90) < 0.5 && std::abs(g->rotation() - 90) < 0.5,
             qPrintable(QString::number(a->rotation())));
    // A's centre is (-90, -40) from the box's centre. A clockwise quarter turn maps (x, y) to (-y,
    // x), so it becomes (40, -90), and A lands at (190, 0).
    QVERIFY2(close(a->position(), QPointF(190, 0), 0.6),
             qPrintable(QStringLiteral("%1,%2").arg(a->position().x()).arg(a->position().y())));
    // G goes from (90, 40) to (-40, 90) about the same centre and ends at (110, 180).
    QVERIFY(close(g->position(), QPointF(110, 180), 0.6));

    // A canvas that may not be edited shows no grips.
    f.canvas->setIsUserEditable(false);
    // The selection remains, but the handles vanish at once; they return below without selecting
    // again.
    QVERIFY(f.canvas->currentHandles().isEmpty());
    f.canvas->setIsUserEditable(true);
    QVERIFY(grip(ECDocumentCanvasViewHandle::Rotate, 0));

    // A locked object in the selection: no grips for any of it.
    f.canvas->setSelectedObjects({ a, f.object(QStringLiteral("L")) });
    QVERIFY(!grip(ECDocumentCanvasViewHandle::Resize, 4));
}

void TestCanvasEditing::modifierHelpFollowsHeldKeys()
{
    // The text has a fixed order of its own: Ctrl comes first although Shift is named first in the
    // mask.
    QCOMPARE(ECDocumentCanvasViewModifiersHelpEntry::stringForModifierMask(
                 int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)),
             QStringLiteral("Ctrl+Shift+Alt"));
    QCOMPARE(ECDocumentCanvasViewModifiersHelpEntry::stringForModifierMask(int(Qt::MetaModifier)),
             QStringLiteral("Super"));

    CanvasFixture f;
    f.artboard()->setSnappingEnabled(false);
    EditingDelegate delegate;
    f.canvas->addDelegate(&delegate);
    resetUndo(f.document);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    f.canvas->setSelectedObjects({ a });
    // A selection alone shows no help; a drag has to begin first.
    QVERIFY(f.canvas->topmostModifiersHelpToDisplay() == nullptr);
    const QPointF from = f.viewPoint(QPointF(100, 80)); // bottom-right grip

    press(f.canvas.get(), from);
    ECDocumentCanvasViewModifiersHelp* help = f.canvas->topmostModifiersHelpToDisplay();
    // Help is there from the press on, before the mouse has moved.
    QVERIFY(help);
    QCOMPARE(delegate.helpChanges, 1);
    // The mask must match exactly, so an entry for a combination of keys is not found here. The
    // same help object is asked throughout the drag, so its entries have to be updated in place.
    const auto entryFor = [help](Qt::KeyboardModifier modifier) -> ECDocumentCanvasViewModifiersHelpEntry* {
        for (ECDocumentCanvasViewModifiersHelpEntry* entry : help->helpEntries()) {
            if (entry->modifierMask() == int(modifier))
                return entry;
        }
        return nullptr;
    };
    QVERIFY(entryFor(Qt::ShiftModifier) && entryFor(Qt::AltModifier));
    // The two keys must be told apart by their labels, and by their numbers in the next check.
    QVERIFY(!entryFor(Qt::ShiftModifier)->label().isEmpty()
            && entryFor(Qt::ShiftModifier)->label() != entryFor(Qt::AltModifier)->label());
    QVERIFY(entryFor(Qt::ShiftModifier)->number() != entryFor(Qt::AltModifier)->number());
    moveTo(f.canvas.get(), from + QPointF(40, 10));
    QVERIFY(!entryFor(Qt::ShiftModifier)->isActive() && !entryFor(Qt::AltModifier)->isActive());
    QVERIFY(close(a->frame(), QRectF(20, 20, 120, 70)));

    // Shift goes down while the mouse stands still: the help and the drag follow at once.
    QTest::keyPress(f.canvas.get(), Qt::Key_Shift);
    QVERIFY(entryFor(Qt::ShiftModifier)->isActive());
    QVERIFY(!entryFor(Qt::AltModifier)->isActive());
    // With Shift the height follows the width factor of 1.5 and goes from 70 to 90, without a
    // mouse move in between.
    QVERIFY(close(a->frame(), QRectF(20, 20, 120, 90)));
    const int afterShift = delegate.helpChanges;
    QVERIFY(afterShift > 1);
    // The modifier argument says that Shift is still held, so both keys count from here on.
    QTest::keyPress(f.canvas.get(), Qt::Key_Alt, Qt::ShiftModifier);
    QVERIFY(entryFor(Qt::ShiftModifier)->isActive() && entryFor(Qt::AltModifier)->isActive());
    QVERIFY(delegate.helpChanges > afterShift);
    // Both rules apply together: the width doubles about the centre to 160, and the height follows
    // to 120.
    QVERIFY(close(a->frame(), QRectF(-20, -10, 160, 120)));
    // Shift comes up while Alt stays down (QTest's release would let go of Alt too).
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier);
    // The event names Shift and Alt together. As Shift is the key coming up, it must count as
    // released afterwards, while Alt stays active.
    QApplication::sendEvent(f.canvas.get(), &shiftUp);
    QVERIFY(!entryFor(Qt::ShiftModifier)->isActive() && entryFor(Qt::AltModifier)->isActive());

    release(f.canvas.get(), from + QPointF(40, 10), Qt::AltModifier);
    QVERIFY(f.canvas->topmostModifiersHelpToDisplay() == nullptr);
    // The first help notice must find the canvas already in its modifying state, so that state has
    // to be set before delegates are told.
    QVERIFY(!delegate.modifyingDuringHelpChange.isEmpty() && delegate.modifyingDuringHelpChange.first());
    // Pressing and releasing keys during the drag changes the frame several times but must not
    // split the undo step.
    QCOMPARE(undoSteps(f.document), 1);
    // The delegate is declared after the fixture and so is destroyed before it. Without the
    // removal the canvas would hold a dangling pointer while it is torn down.
    f.canvas->removeDelegate(&delegate);
}

void TestCanvasEditing::guidesDraggedOutMovedAndRemoved()
{
    CanvasFixture f;
    ECObjectsContainer* artboard = f.artboard();
    artboard->setShowRulers(true);
    resetUndo(f.document);
    QVERIFY(f.canvas->showsRulers());
    // Makes sure that the point the drags start from really lies in the top ruler at this window
    // size.
    QVERIFY(f.canvas->horizontalRulerRect().contains(QPointF(300, 10)));

    // Out of the top ruler: a horizontal guide where the mouse lets go.
    drag(f.canvas.get(), QPointF(300, 10), f.viewPoint(QPointF(150, 50)));
    QCOMPARE(artboard->rulerGuides().size(), 1);
    ECObjectsContainerRulerGuide* guide = artboard->rulerGuides().first();
    QVERIFY(guide->isHorizontal());
    // A horizontal guide stores the y of the place where the mouse let go, in artboard points.
    QCOMPARE(guide->position(), 50);
    QCOMPARE(undoSteps(f.document), 1);
    // Out of the left ruler: a vertical one.
    drag(f.canvas.get(), QPointF(10, 200), f.viewPoint(QPointF(75, 150)));
    // The new guide is expected at the end of the list, so the one made first keeps index 0.
    QCOMPARE(artboard->rulerGuides().size(), 2);
    QVERIFY(!artboard->rulerGuides().at(1)->isHorizontal());
    QCOMPARE(artboard->rulerGuides().at(1)->position(), 75);

    // Grabbed on the artboard (away from objects) and moved.
    const QPointF onGuide = f.viewPoint(QPointF(180, 50)) + QPointF(0, 2);
    drag(f.canvas.get(), onGuide, f.viewPoint(QPointF(180, 80)));
    // The press was two pixels beside the guide, within reach. The guide ends at 80 where the
    // mouse let go, not at 78, which the mouse's way of 28 would give.
    QCOMPARE(guide->position(), 80);
    // The drag belonged to the guide, so it neither selected an object nor opened a band.
    QVERIFY(f.canvas->selectedObjects().isEmpty());

    // Back onto the ruler: gone; undo brings it back.
    const int before = undoSteps(f.document);
    drag(f.canvas.get(), f.viewPoint(QPointF(180, 80)), QPointF(300, 8));
    QCOMPARE(artboard->rulerGuides().size(), 1);
    QVERIFY(!artboard->rulerGuides().contains(guide));
    // Removing the guide is a step of its own, counted on top of the earlier ones.
    QCOMPARE(undoSteps(f.document), before + 1);
    QVERIFY(ECUndo::undo(f.document->undoManager()));
    QCOMPARE(artboard->rulerGuides().size(), 2);
    // The pointer is compared, so undo has to bring back the same guide object and not a copy.
    QVERIFY(artboard->rulerGuides().contains(guide));

    // A new guide dropped back on its ruler is not made.
    drag(f.canvas.get(), QPointF(300, 10), QPointF(320, 12));
    // The mouse moved but never left the ruler, so the two existing guides remain the only ones.
    QCOMPARE(artboard->rulerGuides().size(), 2);

    // Without rulers the ruler strip is canvas again: a press there selects nothing new.
    artboard->setShowRulers(false);
    QVERIFY(!f.canvas->showsRulers());
    drag(f.canvas.get(), QPointF(300, 10), f.viewPoint(QPointF(150, 120)));
    QCOMPARE(artboard->rulerGuides().size(), 2);
}

void TestCanvasEditing::cursorTellsWhatAPressWouldDo_data()
{
    // Points in artboard points, A selected (20, 20, 80, 60), rulers on, a vertical guide at 150.
    QTest::addColumn<QPointF>("at");
    // The shape is stored as a number, so the column needs no declared type for the enum.
    QTest::addColumn<int>("shape");
    // The two falling or rising diagonals differ by corner: bottom right gets the one from top
    // left to bottom right, and top right gets the other.
    QTest::newRow("bottom-right grip") << QPointF(100, 80) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right grip") << QPointF(100, 20) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left edge grip") << QPointF(20, 50) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom edge grip") << QPointF(60, 80) << int(Qt::SizeVerCursor);
    // At (150, 150) only the guide is near: B ends at y = 100 and G begins at x = 200.
    QTest::newRow("guide") << QPointF(150, 150) << int(Qt::SplitHCursor);
    QTest::newRow("empty artboard") << QPointF(180, 180) << int(Qt::ArrowCursor);
}

void TestCanvasEditing::cursorTellsWhatAPressWouldDo()
{
    QFETCH(QPointF, at);
    QFETCH(int, shape);
    CanvasFixture f;
    f.artboard()->setShowRulers(true);
    auto* guide = new ECObjectsContainerRulerGuide();
    guide->setIsHorizontal(false);
    guide->setPosition(150);
    f.artboard()->addRulerGuide(guide);
    f.canvas->setSelectedObjects({ f.object(QStringLiteral("A")) });
    // No button is held, so this is a mere hover, sent straight to the widget without using the
    // real mouse pointer.
    sendMouse(f.canvas.get(), QEvent::MouseMove, f.viewPoint(at), Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(f.canvas->cursor().shape()), shape);
    // Over the top ruler a guide can be pulled down.
    sendMouse(f.canvas.get(), QEvent::MouseMove, QPointF(300, 8), Qt::NoButton, Qt::NoButton);
    // The top ruler yields horizontal guides, hence the up and down shape, while the vertical
    // guide above gave the sideways one.
    QCOMPARE(f.canvas->cursor().shape(), Qt::SplitVCursor);
}

void TestCanvasEditing::colorHandlesFollowZoomAndAskDelegate_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("250 %") << 2.5;
}

void TestCanvasEditing::colorHandlesFollowZoomAndAskDelegate()
{
    QFETCH(double, zoom);
    CanvasFixture f;
    EditingDelegate delegate;
    f.canvas->addDelegate(&delegate);
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
    object->setFrame(QRectF(20, 120, 100, 50));
    auto* fill = new ECFillWithGradientFilter();
    object->addFilter(fill);
    f.artboard()->addObject(object);
    ECGradient* gradient = fill->gradient();
    QCOMPARE(gradient->gradientSteps().size(), 2);
    // Moving the second step off the end separates its handle from the frame's right edge, so a
    // handle that ignores the step's position would be noticed.
    gradient->gradientSteps().at(1)->setPosition(0.75);
    f.canvas->setSelectedObjects({ object });
    f.canvas->setZoomFactor(zoom);
    f.canvas->scrollToOrigin(QPointF(10, 100));

    // Keeps the canvas's own order of handles, which is expected to match the order of the
    // gradient's steps.
    const auto colorHandles = [&] {
        QList<ECDocumentCanvasViewHandle*> list;
        for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles()) {
            if (h->kind() == ECDocumentCanvasViewHandle::Color)
                list.append(h);
        }
        return list;
    };
    QList<ECDocumentCanvasViewHandle*> handles = colorHandles();
    QCOMPARE(handles.size(), 2);
    // Along the gradient's line: the middle of the left edge, and three quarters across.
    const QPointF first = f.canvas->convertPointFromDocumentToView(QPointF(20, 145));
    // Three quarters of the width of 100 from x = 20 gives 95, and half of the height of 50 from y
    // = 120 gives 145. The conversion is used directly because it does not round, which allows the
    // tight tolerance.
    const QPointF second = f.canvas->convertPointFromDocumentToView(QPointF(95, 145));
    QVERIFY(close(handles.at(0)->currentPositionInViewCoordinates(), first, 1e-6));
    QVERIFY(close(handles.at(1)->currentPositionInViewCoordinates(), second, 1e-6));
    // The view's handle has to refer to the gradient step's own colour handle, so that an edit
    // reaches that step.
    QCOMPARE(handles.at(1)->colorHandle(), gradient->gradientSteps().at(1)->colorHandle());

    // Zooming again moves them and tells the delegates; the handle objects stay the same.
    const int updates = delegate.handleUpdates;
    f.canvas->setZoomFactor(zoom * 1.5);
    QVERIFY(delegate.handleUpdates > updates);
    // The lists hold pointers, so equality means that the handles were moved and not made anew.
    QCOMPARE(colorHandles(), handles);
    QVERIFY(close(handles.at(1)->currentPositionInViewCoordinates(),
                  f.canvas->convertPointFromDocumentToView(QPointF(95, 145)), 1e-6));

    // A click on one asks the delegate to edit its colour and nothing moves.
    const QPointF frameBefore = object->position();
    // Two pixels beside the centre still hits the handle, so a press need not be exact.
    const QPointF at = handles.at(1)->currentPositionInViewCoordinates() + QPointF(2, 1);
    drag(f.canvas.get(), at, at + QPointF(30, 0));
    // Several mouse moves follow the press, yet the delegate is asked once and not for each move.
    QCOMPARE(delegate.colorEdits.size(), 1);
    QCOMPARE(delegate.colorEdits.first(), gradient->gradientSteps().at(1)->colorHandle());
    QVERIFY(close(object->position(), frameBefore));
    f.canvas->removeDelegate(&delegate);
}

void TestCanvasEditing::pathModeAddsMovesAndDeletesNodes()
{
    CanvasFixture f;
    EditingDelegate delegate;
    f.canvas->addDelegate(&delegate);
    QPainterPath square;
    square.addRect(QRectF(110, 110, 80, 60));
    ECPathObject* path = ECPathObject::pathObjectWithPainterPath(square);
    QVERIFY(path);
    f.artboard()->addObject(path);
    resetUndo(f.document);
    // The complete element data is kept to compare after the undos; the count alone would miss a
    // moved or smoothed node.
    const QVariantList original = path->pathElementsData();
    // Read from the path instead of written as a number, so the test does not depend on how the
    // closing point of the square is counted.
    const int originalCount = path->elementCount();

    f.canvas->setRequestedSingleObjectToolsMode(0);
    QVERIFY(f.canvas->enterSingleObjectToolModeForObject(path));
    QVERIFY(f.canvas->isInSingleObjectToolMode());
    QCOMPARE(delegate.entered, 1);
    auto* adaptor
        = qobject_cast<ECPathObjectEditSingleObjectToolsModeAdaptor*>(f.canvas->objectForSingleObjectToolMode());
    // The cast gives null for an adaptor of another class, so this also checks that the mode
    // picked the path editor.
    QVERIFY(adaptor);
    QCOMPARE(adaptor->pathObject(), path);
    QVERIFY(f.canvas->currentTool());
    QCOMPARE(f.canvas->currentTool()->identifier(), QStringLiteral("select"));
    // The tool must be readable through the property system too, and yield the same object as the
    // getter.
    QCOMPARE(f.canvas->property("currentTool").value<QObject*>(), f.canvas->currentTool());
    QStringList identifiers;
    for (ECDocumentCanvasViewSingleObjectTool* tool : adaptor->availableTools())
        identifiers << tool->identifier();
    // The order matters as well as the names: the code below picks tools by index, 0 for selecting
    // and 1 for adding.
    QCOMPARE(identifiers, QStringList({ "select", "addNode", "deleteNode" }));
    for (const QVariant& action : adaptor->availableToolActions()) {
        const QVariantMap map = action.toMap();
        QVERIFY(!map.value("title").toString().isEmpty());
        QCOMPARE(map.value("target").value<QObject*>(), adaptor);
        // The action names a method without parentheses. The meta-object looks up full signatures,
        // so the empty argument list is added before the search.
        QVERIFY(adaptor->metaObject()->indexOfMethod(qPrintable(map.value("actionString").toString() + "()")) >= 0);
    }

    // Add a node on the top edge.
    f.canvas->setCurrentTool(adaptor->availableTools().at(1));
    const QPointF onTopEdge = f.viewPoint(QPointF(150, 110));
    press(f.canvas.get(), onTopEdge);
    release(f.canvas.get(), onTopEdge);
    QCOMPARE(path->elementCount(), originalCount + 1);
    // The new node is selected straight away, which is how the test learns its index.
    QCOMPARE(adaptor->selectedNodeIndexes().size(), 1);
    const int node = adaptor->selectedNodeIndexes().first();
    QVERIFY(close(adaptor->nodeInView(node), onTopEdge, 0.01));
    QCOMPARE(undoSteps(f.document), 1);

    // Drag it up by 20 points: one step.
    f.canvas->setCurrentTool(adaptor->availableTools().at(0));
    drag(f.canvas.get(), onTopEdge, onTopEdge + QPointF(0, -20));
    // At zoom 1 the 20 pixels are 20 points, so the node goes from y = 110 to y = 90.
    QVERIFY(close(adaptor->nodeInView(node), f.viewPoint(QPointF(150, 90)), 0.01));
    QVERIFY(!f.canvas->userIsCurrentlyModifyingObjects());
    // Adding the node was the first step and dragging it the second.
    QCOMPARE(undoSteps(f.document), 2);

    // A double click makes it smooth.
    const QPointF nodePoint = adaptor->nodeInView(node);
    QTest::mouseDClick(f.canvas.get(), Qt::LeftButton, Qt::NoModifier, nodePoint.toPoint());
    QCOMPARE(path->pathElements().at(node).nodeType, ECPathElement::Smooth);

    // Delete removes the selected node.
    adaptor->setSelectedNodeIndexes({ node });
    QTest::keyClick(f.canvas.get(), Qt::Key_Delete);
    // Deleting the one added node brings back the count from before, though the path's data is
    // compared only after the undos.
    QCOMPARE(path->elementCount(), originalCount);
    // The selection has to be emptied with the node, because its index would now point at a
    // different node.
    QVERIFY(adaptor->selectedNodeIndexes().isEmpty());

    // Undo takes it all back, one step each.
    while (ECUndo::canUndo(f.document->undoManager()))
        QVERIFY(ECUndo::undo(f.document->undoManager()));
    // The undo stack was cleared after the path was added, so undoing everything leaves the path
    // in place with its first shape.
    QCOMPARE(path->pathElementsData(), original);

    // Escape: first the node selection, then the mode.
    adaptor->setSelectedNodeIndexes({ 1 });
    QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
    // The first Escape is used up by the node selection; the second one, with nothing selected,
    // leaves the mode.
    QVERIFY(f.canvas->isInSingleObjectToolMode());
    QVERIFY(adaptor->selectedNodeIndexes().isEmpty());
    QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
    QVERIFY(!f.canvas->isInSingleObjectToolMode());
    QCOMPARE(delegate.exited, 1);
    QVERIFY(f.canvas->currentTool() == nullptr);
    // Leaving the mode drops the tool and the adaptor together, so the adaptor pointer is not used
    // after this.
    QVERIFY(f.canvas->objectForSingleObjectToolMode() == nullptr);
    f.canvas->removeDelegate(&delegate);
}

void TestCanvasEditing::addPointStartsAPathOfTooFewNodes_data()
{
    // Both points are on the artboard. The rows place them inside and outside the frame because
    // the frame must not limit where a node can go.
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("second");
    // The path's frame is (100, 100)-(200, 200) on the artboard.
    QTest::newRow("inside its frame") << QPointF(120, 130) << QPointF(180, 170);
    QTest::newRow("outside its frame") << QPointF(40, 60) << QPointF(250, 230);
    QTest::newRow("one in, one out") << QPointF(150, 150) << QPointF(260, 120);
}

// A path with no segment yet has nothing Add Point could split: the clicks become its
// nodes, wherever they are, and the two make one undo step.
void TestCanvasEditing::addPointStartsAPathOfTooFewNodes()
{
    QFETCH(QPointF, first);
    QFETCH(QPointF, second);
    CanvasFixture f;
    // The path has a frame but no nodes, so there is nothing yet that a click could split.
    auto* path = new ECPathObject(f.artboard());
    path->setFrame(QRectF(100, 100, 100, 100));
    f.artboard()->addObject(path);
    resetUndo(f.document);
    f.canvas->setRequestedSingleObjectToolsMode(0);
    QVERIFY(f.canvas->enterSingleObjectToolModeForObject(path));
    auto* adaptor
        = qobject_cast<ECPathObjectEditSingleObjectToolsModeAdaptor*>(f.canvas->objectForSingleObjectToolMode());
    QVERIFY(adaptor);
    f.canvas->setCurrentTool(adaptor->availableTools().at(1));

    const QPointF firstInView = f.viewPoint(first);
    press(f.canvas.get(), firstInView);
    release(f.canvas.get(), firstInView);
    QCOMPARE(path->elementCount(), 0); // held until the second node
    const QPointF secondInView = f.viewPoint(second);
    press(f.canvas.get(), secondInView);
    release(f.canvas.get(), secondInView);
    // The first node is added together with the second, so the count goes from 0 straight to 2.
    QCOMPARE(path->elementCount(), 2);
    QVERIFY(close(adaptor->nodeInView(0), firstInView, 0.01));
    QVERIFY(close(adaptor->nodeInView(1), secondInView, 0.01));
    // The node placed last is the selected one.
    QCOMPARE(adaptor->selectedNodeIndexes(), QList<int>({ 1 }));
    QCOMPARE(undoSteps(f.document), 1);

    // With a segment, Add Point splits it again.
    const QPointF middle = (firstInView + secondInView) / 2;
    press(f.canvas.get(), middle);
    release(f.canvas.get(), middle);
    QCOMPARE(path->elementCount(), 3);
    // The new node goes between the two ends and takes index 1, which moves the former second node
    // to index 2.
    QVERIFY(close(adaptor->nodeInView(1), middle, 1.0));

    while (ECUndo::canUndo(f.document->undoManager()))
        QVERIFY(ECUndo::undo(f.document->undoManager()));
    // The two first nodes came in one step, so undo passes from 2 back to 0 without a path of one
    // node in between.
    QCOMPARE(path->elementCount(), 0);
}

void TestCanvasEditing::toolModeRefusalsAndExit()
{
    CanvasFixture f;
    EditingDelegate delegate;
    f.canvas->addDelegate(&delegate);
    ECBaseObject* a = f.object(QStringLiteral("A"));
    QPainterPath triangle;
    triangle.moveTo(150, 120);
    triangle.lineTo(190, 180);
    triangle.lineTo(110, 180);
    triangle.closeSubpath();
    ECPathObject* path = ECPathObject::pathObjectWithPainterPath(triangle);
    f.artboard()->addObject(path);

    // A rectangle is no path; a locked path and a mode without a factory are refused too.
    QVERIFY(!f.canvas->enterSingleObjectToolModeForObject(a));
    // A null object is refused like an unsuitable one, so callers may pass on an empty selection.
    QVERIFY(!f.canvas->enterSingleObjectToolModeForObject(nullptr));
    f.canvas->setRequestedSingleObjectToolsMode(6);
    // The request itself is accepted; it is the attempt to enter that fails.
    QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 6);
    QVERIFY(!f.canvas->enterSingleObjectToolModeForObject(path));
    f.canvas->setRequestedSingleObjectToolsMode(8); // out of range: kept at 6
    QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 6);
    f.canvas->setRequestedSingleObjectToolsMode(0);
    path->setLocked(true);
    // The same path is accepted further down once it is unlocked, so the lock is the reason for
    // this refusal.
    QVERIFY(!f.canvas->enterSingleObjectToolModeForObject(path));
    path->setLocked(false);
    // None of the refused attempts may have told the delegate that a mode began.
    QCOMPARE(delegate.entered, 0);

    QVERIFY(f.canvas->enterSingleObjectToolModeForObject(path));
    // Entering the mode also selects its object, which was not selected before.
    QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ path }));
    // No grips while the mode edits the object, and the mode gets the clicks.
    for (ECDocumentCanvasViewHandle* h : f.canvas->currentHandles())
        QVERIFY(h->kind() == ECDocumentCanvasViewHandle::Color);
    // The point (40, 40) lies on A, so outside the mode this click would select A.
    press(f.canvas.get(), f.viewPoint(QPointF(40, 40)));
    release(f.canvas.get(), f.viewPoint(QPointF(40, 40)));
    QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ path }));

    // Deleting the object ends the mode.
    f.artboard()->deleteObjects({ path });
    QVERIFY(!f.canvas->isInSingleObjectToolMode());
    // The delegate hears of the end although no one asked to leave, and hears it once.
    QCOMPARE(delegate.exited, 1);
    QVERIFY(f.canvas->isNotInSingleObjectToolMode());
    f.canvas->removeDelegate(&delegate);
}

// An artboard fitted into the view gives a zoom whose pixel-rounded picture area missed the
// wanted area by a rounding error: the layer rendered the same picture forever.
void TestCanvasEditing::renderingSettlesAtFittedZoom()
{
    CanvasFixture f;
    // These sizes matter: together with the window size below they give a fitted zoom that is not
    // a round number.
    f.artboard()->setSize(QSizeF(820, 540));
    f.canvas->resize(1280, 820);
    f.canvas->canvasZoomSizeToFit();
    ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(f.artboard());
    QTRY_VERIFY(!layer->cachedImage().isNull() && !f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    const qint64 key = layer->cachedImage().cacheKey();
    // Lets pending events run, so a layer that wanted yet another picture would begin it here and
    // be caught by the checks below.
    QTest::qWait(0);
    QVERIFY(!f.canvas->anyObjectContainerLayerCompositorIsRebuilding());
    // An unchanged key shows that no second picture replaced the settled one.
    QCOMPARE(layer->cachedImage().cacheKey(), key);
}

void TestCanvasEditing::snapperBoundsFollowTheObjects_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("editAfterCompositing");
    // Each shape appears twice, once as composited and once edited afterwards, which makes twelve
    // rows.
    for (const char* shape :
         { "rotated rect", "subtracting group", "plain group", "twisted member", "twisted group", "empty group" }) {
        QTest::newRow(shape) << QString::fromLatin1(shape) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, edited").arg(QLatin1String(shape))))
            << QString::fromLatin1(shape) << true;
    }
}

// The snapper reads bounds from the compositor's cached outlines; they must be the bounds
// the object itself gives, also where the renderer's outline differs (distorters) and
// after an edit the compositor has not seen yet.
void TestCanvasEditing::snapperBoundsFollowTheObjects()
{
    QFETCH(QString, shape);
    QFETCH(bool, editAfterCompositing);
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(QSizeF(400, 400));
    // The position is the centre and the scale is the size, so (200, 200) with 120 × 60 spans
    // (140, 170) to (260, 230) before rotation.
    const auto rect = [container](QPointF at, QSizeF size, double rotation) {
        auto* r = new ECRectObject(container);
        r->setPosition(at);
        r->setScale(size);
        r->setRotation(rotation);
        return r;
    };
    const auto twist = [](ECBaseObject* object) {
        auto* filter = new ECTwistFilter();
        filter->setAngle(120);
        object->addFilter(filter);
    };
    ECBaseObject* object = nullptr;
    ECBaseObject* member = nullptr;
    if (shape == QLatin1String("rotated rect")) {
        // Object and member are the same here, so the edit further down changes the rectangle
        // itself and not a part of it.
        object = member = rect(QPointF(200, 200), QSizeF(120, 60), 30);
        container->addObject(object);
    } else {
        auto* group = new ECGroupObject(container);
        container->addObject(group);
        if (shape != QLatin1String("empty group")) {
            group->addSubObject(rect(QPointF(150, 150), QSizeF(160, 120), 0));
            // This member is turned and reaches beyond the first one, so the group's bounds depend
            // on it and change when it is edited.
            member = rect(QPointF(240, 200), QSizeF(140, 100), 15);
            group->addSubObject(member);
            if (shape == QLatin1String("subtracting group"))
                member->setEnclosingGroupObjectCombineMode(1);
            if (shape == QLatin1String("twisted member"))
                twist(member);
            // Called after the members have their place, so that the group's frame encloses them.
            // The empty group has nothing to measure and skips it.
            group->updateFrameFromSubObjects();
        }
        if (shape == QLatin1String("twisted group"))
            twist(group);
        object = group;
    }
    ECCompositor compositor(container);
    // Fills the compositor's cache with the shape as it is now; an edit after this line leaves
    // those outlines out of date.
    compositor.updateObjectRepresentations();
    // Halving the member's size without updating the compositor creates the stale case. The empty
    // group has no member, so its two rows do the same.
    if (editAfterCompositing && member)
        member->setScale(member->scale() * 0.5);
    // Read after the edit, so the object's current bounds are what the snapper has to match.
    const QRectF expected = object->transformedBoundingRect();
    const QRectF bounds = ECCanvasSnapper::boundsOfObject(object, &compositor);
    // The four edges are compared one by one, so an error in position or size shows up either way.
    QVERIFY2(std::abs(bounds.left() - expected.left()) < 1e-6 && std::abs(bounds.top() - expected.top()) < 1e-6
                 && std::abs(bounds.right() - expected.right()) < 1e-6
                 && std::abs(bounds.bottom() - expected.bottom()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2 %3x%4 instead of %5,%6 %7x%8")
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    // The compositor is torn down before the document, since it was built on the document's
    // container.
    compositor.teardown();
    document->teardown();
}

QTEST_MAIN(TestCanvasEditing)
#include "tst_canvasediting.moc"
