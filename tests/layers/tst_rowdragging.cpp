// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_LayersFixture.h"

#include "core/support/ECUndo.h"
#include "panels/layers/LayersContentViewDragTarget.h"
#include "panels/layers/LayersContentViewDragTargetMarkerView.h"
#include "panels/layers/LayersContentViewRowsContainerView.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

// How a test points: a row and where inside it (0 top, 1 bottom), or "below" every row.
struct Probe {
    // Besides the names of the fixture's rows, probeY() understands "below" and "above" here; for
    // those two the fraction is ignored.
    QString row;
    double fraction = 0.5;
};
// QTest::addColumn and QFETCH carry values in QVariants, so the struct has to be a declared meta
// type before a data table can hold it.
Q_DECLARE_METATYPE(Probe)

static Probe probe(const QString& row, double fraction = 0.5) { return { row, fraction }; }

// Checks row dragging at several depths: the target computed from a query, the marker view that
// shows it, the model after a drop, and the drag events Qt would deliver. Most tests call the
// panel directly in the order begin, move, then conclude or cancel, so no mouse and no blocking
// QDrag loop is involved. Structure strings list members from back to front while the panel lists
// rows from front to back, so "artboard: A G B" shows B as the topmost row under the artboard.
class TestLayersRowDragging : public QObject {
    Q_OBJECT

    std::unique_ptr<LayersTestDefaults> m_defaults;

    // Turns a probe into a y coordinate in the coordinates of the row frames. The fraction is cut
    // to whole pixels: for a row 54 high, 0.25 gives 13 and 0.75 gives 40, both well clear of the
    // middle where the target changes.
    static int probeY(LayersFixture& f, const Probe& p)
    {
        // Five pixels past the bottom edge of the last row, so the point hits no row frame.
        if (p.row == QLatin1String("below")) {
            const QRect last = f.panel->currentRows().last()->frameFromLastAlign();
            return last.y() + last.height() + 5;
        }
        // A negative y lies above the first row, which the target computation must answer with an
        // invalid target.
        if (p.row == QLatin1String("above"))
            return -5;
        // The row is looked up without a null check, so the probe has to name a row that is
        // present after the setup, and not one hidden in a collapsed group.
        const QRect frame = f.row(p.row)->frameFromLastAlign();
        return frame.y() + int(p.fraction * frame.height());
    }

    // Starts a drag on a row and moves it so that its probe lies at the given place.
    static bool dragTo(LayersFixture& f, const QString& dragged, const Probe& p, Qt::KeyboardModifiers modifiers = {})
    {
        // Returns false when the row is missing or the panel refuses the drag, so callers wrap the
        // call in QVERIFY and stop before they test a drag that does not exist.
        LayersContentViewBaseRowView* row = f.row(dragged);
        if (!row || !f.panel->beginDraggingWithRow(row, modifiers, QPoint(20, 6)))
            return false;
        // The panel expects the origin of the dragged row, while the target depends on the row's
        // middle. Half the height is therefore taken off: a probe at y 100 with a row 54 high
        // gives an origin of 73.
        const int half = row->frameFromLastAlign().height() / 2;
        f.panel->draggingRowDraggedToPoint(QPoint(0, probeY(f, p) - half));
        return true;
    }

    // Straight to the widget's handler, past the application's drag bookkeeping.
    static void deliver(QWidget* widget, QEvent* event) { static_cast<QObject*>(widget)->event(event); }

    // Sorted by name, so comparisons do not depend on the order in which the canvas reports its
    // selection.
    static QStringList selectedNames(LayersFixture& f)
    {
        QStringList names;
        for (ECBaseObject* object : f.canvas->selectedObjects())
            names.append(object->userName());
        names.sort();
        return names;
    }

    // Writes a target as one line, so a table can hold the expectation as text and a failure shows
    // every field together. In the expected values mode 0 is a gap above the named row, mode 1 a
    // gap below it, and mode 2 a drop into it. The gap is an index into the container's members,
    // counted with the dragged object still in its old place.
    static QString targetText(LayersFixture& f, const LayersDragTarget& t)
    {
        if (!t.valid)
            return QStringLiteral("invalid");
        // A target without a row has a negative index, which must not reach at().
        const QString row
            = t.targetRow >= 0 ? f.nameOf(f.panel->currentRows().at(t.targetRow)->representedObject()) : "-";
        return QStringLiteral("%1 gap %2 at %3 mode %4 level %5")
            .arg(f.nameOf(t.container))
            .arg(t.gap)
            .arg(row)
            .arg(t.mode)
            .arg(t.level);
    }

    // Brings the fixture into the state a table row asks for. Steps run in list order, and a step
    // that matches none of the prefixes is skipped silently, so a typing error in a table shows up
    // as a wrong result and not as a setup failure.
    static void applySetup(LayersFixture& f, const QStringList& setup)
    {
        for (const QString& step : setup) {
            // The number given to mid() is the length of the prefix with its colon: 9 for
            // "collapse:", 7 for "select:" and 6 for "focus:". It has to change along with the
            // prefix.
            if (step.startsWith(QLatin1String("collapse:")))
                f.group(step.mid(9))->setIsCollapsed(true);
            else if (step.startsWith(QLatin1String("select:"))) {
                QList<ECBaseObject*> objects;
                for (const QString& name : step.mid(7).split(QLatin1Char(',')))
                    objects.append(f.object(name));
                f.canvas->setSelectedObjects(objects);
            } else if (step.startsWith(QLatin1String("focus:"))) {
                QList<ECBaseObject*> objects;
                for (const QString& name : step.mid(6).split(QLatin1Char(',')))
                    objects.append(f.object(name));
                f.canvas->enterFocusModeForObjects(objects);
            } else if (step == QLatin1String("background")) {
                // Built here because just a few cases need it. The object is also entered in the
                // fixture's table, since those cases refer to its row as BG.
                ECBaseObject* background = ECBaseObject::createObjectOfKind(QStringLiteral("ECBackgroundObject"));
                background->setUserName(QStringLiteral("BG"));
                f.artboard2()->addObject(background);
                f.objects.insert(QStringLiteral("BG"), background);
            }
        }
        // Row frames and row lookups must reflect the collapsed groups and the focus mode before a
        // test measures them. Rebuilding without animation and then running the pending events
        // gives settled frames.
        f.panel->rebuildRowsAnimated(false);
        QCoreApplication::processEvents();
    }

private slots:
    // The defaults object spans the whole run: it exists before the first fixture is built and is
    // released after the last test, not when the test object is destroyed.
    void initTestCase() { m_defaults = std::make_unique<LayersTestDefaults>(); }
    void cleanupTestCase() { m_defaults.reset(); }

    // Rows: artboard, B, G, H, H1, G2, G1, A, artboard2, IG, D, C.
    void target_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<Probe>("at");
        QTest::addColumn<QString>("expected");
        // The halves of a group mean different things. The upper half is a gap in the parent: G
        // holds G1, G2 and H, so in front of H is gap 3. The lower half goes into H, which holds
        // H1 alone, so its front is gap 1.
        QTest::newRow("upper half of a collapsed group: above it")
            << QStringList { "collapse:H" } << "A" << probe("H", 0.25) << "G gap 3 at H mode 0 level 2";
        QTest::newRow("lower half of a collapsed group: into it")
            << QStringList { "collapse:H" } << "A" << probe("H", 0.75) << "H gap 1 at H mode 2 level 2";
        QTest::newRow("lower half of an expanded group: into it")
            << QStringList() << "A" << probe("G", 0.75) << "G gap 3 at G mode 2 level 1";
        QTest::newRow("upper half of an object: in front of it")
            << QStringList() << "A" << probe("G", 0.25) << "artboard gap 2 at G mode 0 level 1";
        // The lower half of G2 and the upper half of the next row, G1, share one gap: G's members
        // run G1, G2, H from the back, so between the first two is gap 1. The target names the row
        // below the gap, with mode 0.
        QTest::newRow("lower half of an object: above the next")
            << QStringList() << "A" << probe("G2", 0.75) << "G gap 1 at G1 mode 0 level 2";
        // No sibling follows A in the list, so there is no next row to name. The gap is given as
        // below A, mode 1, at index 0.
        QTest::newRow("lower half of the back-most: behind all")
            << QStringList() << "B" << probe("A", 0.75) << "artboard gap 0 at A mode 1 level 1";
        QTest::newRow("artboard row takes objects on either half")
            << QStringList() << "A" << probe("artboard2", 0.2) << "artboard2 gap 3 at artboard2 mode 2 level 0";
        // Artboards have no container, hence the "-". Their gaps count from the top of the list,
        // unlike objects: 0 is before the first artboard, and 2 in the next case is behind both.
        // That second target is drawn under C, the last row of artboard2, since the whole artboard
        // has to be passed.
        QTest::newRow("artboard over another artboard: above it")
            << QStringList() << "artboard2" << probe("artboard", 0.25) << "- gap 0 at artboard mode 0 level 0";
        QTest::newRow("artboard over another's lower half: never into")
            << QStringList() << "artboard" << probe("artboard2", 0.75) << "- gap 2 at C mode 1 level 0";
        QTest::newRow("below the last row: last artboard, at the back")
            << QStringList() << "A" << probe("below") << "artboard2 gap 0 at C mode 1 level 1";
        QTest::newRow("above every row: nowhere") << QStringList() << "A" << probe("above") << "invalid";
        // The next three cases keep a drop away from what is being moved: the row itself, a row
        // inside a dragged group, and another row of the same selection.
        QTest::newRow("over the dragged row") << QStringList() << "G" << probe("G", 0.25) << "invalid";
        QTest::newRow("over a sub row of the dragged row") << QStringList() << "G" << probe("H1", 0.75) << "invalid";
        QTest::newRow("over another selected row")
            << QStringList { "select:A,B" } << "A" << probe("B", 0.25) << "invalid";
        // A background may stand among an artboard's objects but not in a group, so the same row G
        // refuses it on the lower half and offers the gap on the upper half.
        QTest::newRow("background over a group's lower half")
            << QStringList { "background" } << "BG" << probe("G", 0.75) << "invalid";
        QTest::newRow("background beside objects")
            << QStringList { "background" } << "BG" << probe("G", 0.25) << "artboard gap 2 at G mode 0 level 1";
        // In focus mode a focused group is a root at level 0. Its upper half would normally be a
        // gap in the artboard, but here it still leads into the group, at the front with gap 3.
        QTest::newRow("focus mode: a root group takes the drop")
            << QStringList { "focus:G" } << "G1" << probe("G", 0.25) << "G gap 3 at G mode 2 level 0";
        // Focused objects that are not groups do offer gaps beside them. The container is still
        // the real artboard, so the gap counts its full list A, G, B although G is not focused: in
        // front of B is 3.
        QTest::newRow("focus mode: beside a root object")
            << QStringList { "focus:A,B" } << "A" << probe("B", 0.25) << "artboard gap 3 at B mode 0 level 0";
    }

    void target()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, dragged);
        QFETCH(Probe, at);
        QFETCH(QString, expected);
        // A new fixture for each table row, so collapsed groups, selections and moves cannot leak
        // from one case into the next.
        LayersFixture f(0, LayersFixture::SecondArtboard);
        applySetup(f, setup);
        QVERIFY(f.row(dragged));
        QVERIFY(f.panel->beginDraggingWithRow(f.row(dragged), Qt::NoModifier, QPoint(20, 6)));
        // The pure computation on the panel's table.
        LayersDragTargetQuery query = f.panel->dragTargetQuery();
        // The panel fills in the rest of the query from the drag just begun; replacing the probe
        // alone tests the computation without moving a row.
        query.probeY = probeY(f, at);
        QCOMPARE(targetText(f, layersDragTarget(query)), expected);
        // The marker agrees: shown exactly for valid targets with a row.
        const int half = f.row(dragged)->frameFromLastAlign().height() / 2;
        // The same probe again, now through the panel, which works from the row's origin. Taking
        // off half the row's height makes both paths look at the same point.
        f.panel->draggingRowDraggedToPoint(QPoint(0, query.probeY - half));
        QCOMPARE(f.panel->dragTargetMarkerView() != nullptr, expected != QLatin1String("invalid"));
        f.panel->cancelRowDragging();
    }

    // Compares the marker's exact geometry for a gap and for a drop into a row, and checks that
    // one view serves both.
    void markerFrames()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        QVERIFY(dragTo(f, "A", probe("G2", 0.25)));
        LayersContentViewDragTargetMarkerView* marker = f.panel->dragTargetMarkerView();
        QVERIFY(marker);
        const QRect g2 = f.row("G2")->frameFromLastAlign();
        QCOMPARE(marker->dropTargetMode(), 0);
        // A gap marker is 20 high and centred on the row's top edge: for a row at y 200 it covers
        // 190 to 210. It starts at the inset of level 2, so its left end tells which container
        // would take the drop.
        QCOMPARE(marker->geometry(),
                 QRect(g2.x() + f.row("G2")->rowLevelInsetForLevel(2), g2.y() - 10,
                       g2.width() - f.row("G2")->rowLevelInsetForLevel(2), 20));
        // Three quarters down the expanded group G, so the target turns from a gap into a drop
        // into the group and the marker takes on the frame of the whole row.
        f.panel->draggingRowDraggedToPoint(
            QPoint(0, f.row("G")->frameFromLastAlign().y() + 3 * f.row("G")->height() / 4 - f.row("A")->height() / 2));
        QCOMPARE(f.panel->dragTargetMarkerView(), marker); // one marker, moved
        QCOMPARE(marker->dropTargetMode(), 2);
        QCOMPARE(marker->geometry(), f.row("G")->frameFromLastAlign());
        f.panel->cancelRowDragging();
        QVERIFY(!f.panel->dragTargetMarkerView());
    }

    void drop_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<Probe>("at");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("selection");
        // The unchanged parts of the expected structure. The plus signs bind tighter than the
        // stream operators, so each sum reaches the table as one string.
        const QString rest = QStringLiteral(" | G: G1 G2 H | H: H1");
        const QString board2 = QStringLiteral(" | artboard2: C D IG");
        QTest::newRow("up within an artboard")
            << QStringList() << "A" << probe("B", 0.25) << "artboard: G B A" + rest + board2 << QStringList { "A" };
        QTest::newRow("down within an artboard")
            << QStringList() << "B" << probe("A", 0.75) << "artboard: B A G" + rest + board2 << QStringList { "B" };
        // Both objects land in the gap between G1 and G2 as A, then B. The order comes from the
        // document and not from the row that was grabbed, which here is B.
        QTest::newRow("two selected keep their order")
            << QStringList { "select:A,B" } << "B" << probe("G1", 0.25)
            << "artboard: G | G: G1 A B G2 H | H: H1" + board2 << QStringList { "A", "B" };
        QTest::newRow("into a collapsed group")
            << QStringList { "collapse:H" } << "A" << probe("H", 0.75)
            << "artboard: G B | G: G1 G2 H | H: H1 A" + board2 << QStringList { "A" };
        QTest::newRow("into an expanded group")
            << QStringList() << "B" << probe("G", 0.75) << "artboard: A G | G: G1 G2 H B | H: H1" + board2
            << QStringList { "B" };
        QTest::newRow("out of a group to the top level")
            << QStringList() << "G1" << probe("A", 0.25) << "artboard: A G1 G B | G: G2 H | H: H1" + board2
            << QStringList { "G1" };
        // H loses its sole member but stays in place as an empty group, so its entry ends right
        // after the colon.
        QTest::newRow("out of a nested group, behind all")
            << QStringList() << "H1" << probe("A", 0.75) << "artboard: H1 A G B | G: G1 G2 H | H: " + board2
            << QStringList { "H1" };
        QTest::newRow("to another artboard")
            << QStringList() << "A" << probe("D", 0.25) << "artboard: G B" + rest + " | artboard2: C D A IG"
            << QStringList { "A" };
        QTest::newRow("below the last row") << QStringList() << "B" << probe("below")
                                            << "artboard: A G" + rest + " | artboard2: B C D IG" << QStringList { "B" };
        // G1 is selected together with its own group. Moving both would pull G1 out of G, so the
        // group moves with its contents intact and the selection shrinks to G.
        QTest::newRow("group with a selected member moves alone")
            << QStringList { "select:G,G1" } << "G1" << probe("A", 0.75) << "artboard: G A B" + rest + board2
            << QStringList { "G" };
        // An empty selection list means the selection is not compared for this case, not that
        // nothing may be selected.
        QTest::newRow("artboard down") << QStringList() << "artboard" << probe("below")
                                       << "artboard2: C D IG | artboard: A G B" + rest << QStringList();
        QTest::newRow("artboard up") << QStringList() << "artboard2" << probe("artboard", 0.25)
                                     << "artboard2: C D IG | artboard: A G B" + rest << QStringList();
        QTest::newRow("focus mode: beside a root") << QStringList { "focus:A,B" } << "A" << probe("B", 0.25)
                                                   << "artboard: G B A" + rest + board2 << QStringList { "A" };
        QTest::newRow("focus mode: into the root group")
            << QStringList { "focus:G" } << "G1" << probe("G", 0.25) << "artboard: A G B | G: G2 H G1 | H: H1" + board2
            << QStringList { "G1" };
        // The one case with an unchanged structure; drop() recognises it by comparing before and
        // after, and then expects an empty undo stack.
        QTest::newRow("onto itself: nothing moves")
            << QStringList() << "G" << probe("G", 0.75) << "artboard: A G B" + rest + board2 << QStringList { "G" };
    }

    void drop()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, dragged);
        QFETCH(Probe, at);
        QFETCH(QString, after);
        QFETCH(QStringList, selection);
        LayersFixture f(0, LayersFixture::SecondArtboard);
        applySetup(f, setup);
        QUndoStack* stack = f.document->undoManager();
        // The setup may have edited the document. Closing the open group and clearing the stack
        // afterwards leaves the move as the sole thing counted below.
        ECUndo::closeImplicitGroup(stack);
        stack->clear();
        const QString before = f.structure();
        QVERIFY(dragTo(f, dragged, at));
        f.panel->concludeRowDragging();
        // Edits are gathered in an implicit group, which has to be closed before the stack is
        // counted and undone.
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(f.structure(), after);
        if (!selection.isEmpty())
            QCOMPARE(selectedNames(f), selection);
        // The dragging state must be gone from the rows that were moved as well as from those that
        // stayed, whether or not the structure changed.
        for (LayersContentViewBaseRowView* row : f.panel->currentRows())
            QVERIFY(!row->isCurrentlyDragging());
        // A drop that changes nothing must not leave an undo step the user would have to click
        // through.
        if (after == before) {
            QCOMPARE(stack->count(), 0);
            return;
        }
        // One step, named for the move, takes all of it back and repeats it.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), QStringLiteral("Move Layers"));
        QVERIFY(ECUndo::undo(stack));
        QCOMPARE(f.structure(), before);
        QVERIFY(ECUndo::redo(stack));
        QCOMPARE(f.structure(), after);
        // The panel follows the model.
        QTRY_COMPARE(f.rowsAndLevels().size(), f.panel->currentRows().size());
    }

    void dragStartBuildsPrivateData()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        // B is selected in advance, so the result shows whether starting on A extends the
        // selection or replaces it.
        f.canvas->setSelectedObjects({ f.object("B") });
        QVERIFY(f.panel->beginDraggingWithRow(f.row("A"), Qt::ControlModifier, QPoint(20, 6)));
        // Ctrl adds to the selection; the further rows are the selected ones.
        QCOMPARE(selectedNames(f), QStringList({ "A", "B" }));
        // The row that was grabbed is kept apart from the further ones, so A is missing here
        // although it is dragged too.
        QCOMPARE(f.panel->furtherDraggingRows(), QList<LayersContentViewBaseRowView*> { f.row("B") });
        QVERIFY(f.row("A")->isCurrentlyDragging());
        QVERIFY(f.row("B")->isCurrentlyDragging());
        QVERIFY(!f.row("G")->isCurrentlyDragging());
        // Creates the drag object without running it. A drag must have begun, as the data and the
        // picture are made from the rows now being dragged.
        QDrag* drag = f.panel->prepareRowDrag();
        QVERIFY(drag);
        QCOMPARE(drag->parent(), f.panel); // never a row, which a rebuild may delete
        QVERIFY(drag->mimeData()->hasFormat(LayersContentView::LayerRowsMimeType));
        // The private type is the sole format, so other drop targets get no text or image they
        // could mistake for content.
        QCOMPARE(drag->mimeData()->formats(), QStringList { LayersContentView::LayerRowsMimeType });
        const QJsonObject payload
            = QJsonDocument::fromJson(drag->mimeData()->data(LayersContentView::LayerRowsMimeType)).object();
        QCOMPARE(payload.value("objects").toArray().size(), 2);
        QCOMPARE(payload.value("objects").toArray().first().toString(), f.object("A")->uniqueIdentifier());
        // The panel token lets the drop side tell its own rows from those of another panel; the
        // tests of refused events show what happens when it differs or is absent.
        QVERIFY(!payload.value("panel").toString().isEmpty());
        // The picture holds both rows; the hot spot lies in the dragging row (A is below B).
        QVERIFY(!drag->pixmap().isNull());
        QCOMPARE(drag->pixmap().deviceIndependentSize().toSize().height(), f.row("A")->height() + f.row("B")->height());
        // B is drawn above A in the picture, so the grab point at y 6 inside A moves down by B's
        // height. With rows 54 high it ends up at y 60.
        QCOMPARE(drag->hotSpot(), QPoint(20, 6 + f.row("B")->height()));
        f.panel->cancelRowDragging();
        QVERIFY(!f.row("A")->isCurrentlyDragging());

        // An artboard row drags all its rows and becomes the directly selected artboard.
        QVERIFY(f.panel->beginDraggingWithRow(f.row("artboard2"), Qt::NoModifier, QPoint(20, 6)));
        QCOMPARE(f.canvas->directlySelectedObjectsContainer(), f.artboard2());
        // The three rows below the artboard row: IG, D and C.
        QCOMPARE(f.panel->furtherDraggingRows().size(), 3);
        f.panel->cancelRowDragging();
    }

    void dragEventsFromElsewhereAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("private type from another panel") << "other panel";
        QTest::newRow("private type without a token") << "no token";
        QTest::newRow("plain text") << "text";
    }

    // Two panels hold drags at once, and foreign data is delivered to the first one.
    void dragEventsFromElsewhereAreRefused()
    {
        QFETCH(QString, kind);
        LayersFixture f(0, LayersFixture::SecondArtboard);
        LayersFixture other;
        QVERIFY(other.panel->beginDraggingWithRow(other.row("A"), Qt::NoModifier, QPoint(20, 6)));
        QDrag* otherDrag = other.panel->prepareRowDrag();
        // The receiving panel has a drag and a valid marker of its own. A refusal therefore has to
        // come from looking at the data, and not from the mere lack of a running drag.
        QVERIFY(dragTo(f, "A", probe("B", 0.25)));
        QVERIFY(f.panel->dragTargetMarkerView());
        const QString before = f.structure();
        QMimeData data;
        // The bytes of the other panel's real drag, so the format and the content are well formed
        // and the token is what differs.
        if (kind == QLatin1String("other panel"))
            data.setData(LayersContentView::LayerRowsMimeType,
                         otherDrag->mimeData()->data(LayersContentView::LayerRowsMimeType));
        else if (kind == QLatin1String("no token"))
            data.setData(LayersContentView::LayerRowsMimeType, "{\"objects\":[]}");
        else
            data.setText(QStringLiteral("A"));
        QWidget* rows = f.panel->rowsContainerView();
        const QPointF point(30, f.row("G")->frameFromLastAlign().y() + 5);
        // Entering is refused, so the application sends nothing more; the handlers refuse
        // moves and drops delivered anyway.
        QDragEnterEvent enter(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The events start out accepted, so a handler that simply does nothing would fail the
        // test; it has to refuse them.
        enter.setAccepted(true);
        QCoreApplication::sendEvent(rows, &enter);
        QVERIFY(!enter.isAccepted());
        QDragMoveEvent move(point.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(true);
        deliver(rows, &move);
        QVERIFY(!move.isAccepted());
        QDropEvent drop(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(true);
        deliver(rows, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(f.structure(), before);
        QVERIFY(f.panel->draggingRow()); // this panel's own drag goes on
        f.panel->cancelRowDragging();
        other.panel->cancelRowDragging();
    }

    // The accepted counterpart: the panel's own drag goes through enter, move and drop. The events
    // start out refused here, so acceptance has to come from the handlers.
    void ownDragEventsMoveTheMarkerAndDrop()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        QVERIFY(f.panel->beginDraggingWithRow(f.row("A"), Qt::NoModifier, QPoint(20, 6)));
        QDrag* drag = f.panel->prepareRowDrag();
        QWidget* rows = f.panel->rowsContainerView();
        // The pointer over B's upper part: the row's origin is the pointer minus the hot spot.
        const QPoint pointer(40, f.row("B")->frameFromLastAlign().y() + 2);
        // With a hot spot at y 6, a pointer 2 below B's top puts the row's origin 4 above it. A's
        // middle, 27 further down for a row 54 high, is then 23 into B, which is still the upper
        // half and gives mode 0.
        QDragEnterEvent enter(pointer, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(rows, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(pointer, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(false);
        // Sent through the application this time, which works because the enter event before it
        // was accepted.
        QCoreApplication::sendEvent(rows, &move);
        QVERIFY(move.isAccepted());
        QVERIFY(f.panel->dragTargetMarkerView());
        QCOMPARE(f.panel->dragTargetMarkerView()->dropTargetMode(), 0);
        QDropEvent drop(pointer, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(rows, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(f.structure(), QStringLiteral("artboard: G B A | G: G1 G2 H | H: H1 | artboard2: C D IG"));
        QVERIFY(!f.panel->draggingRow());
        QVERIFY(!f.panel->dragTargetMarkerView());
    }

    void restingNearTheBottomEdgeScrolls()
    {
        // Enough rows to make the list taller than its viewport; the check on the bar's maximum
        // guards this, as without room to scroll the test would prove nothing.
        LayersFixture f(60);
        QScrollBar* bar = f.panel->rowsScrollView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QVERIFY(f.panel->beginDraggingWithRow(f.row("B"), Qt::NoModifier, QPoint(20, 6)));
        QDrag* drag = f.panel->prepareRowDrag();
        // Event positions are in the coordinates of the rows container, which slides under the
        // viewport. Adding the bar's value places the pointer 5 pixels above the visible bottom
        // edge.
        const QPoint nearBottom(40, bar->value() + f.panel->rowsScrollView()->viewport()->height() - 5);
        QDragMoveEvent move(nearBottom, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        // Sent just once and without a preceding enter event, hence the direct delivery. Further
        // scrolling must come from the panel itself and not from more mouse moves.
        deliver(f.panel->rowsContainerView(), &move);
        // The pointer rests; the list keeps moving under it, and the marker with it.
        QTRY_VERIFY(bar->value() > 40);
        QVERIFY(f.panel->dragTargetMarkerView());
        const QRect marker = f.panel->dragTargetMarkerView()->geometry();
        // In container coordinates, a marker below the viewport's height lies outside what is
        // visible with the list at its top. It must therefore have been moved along with the
        // scrolling.
        QVERIFY(marker.bottom() > f.panel->rowsScrollView()->viewport()->height());
        // Leaving the list stops it.
        QDragLeaveEvent leave;
        deliver(f.panel->rowsContainerView(), &leave);
        // The value is read after the leave event and compared again 150 ms later, so a scroll
        // still running in the background would show up as a difference.
        const int stopped = bar->value();
        QTest::qWait(150);
        QCOMPARE(bar->value(), stopped);
        QVERIFY(!f.panel->dragTargetMarkerView());
        QVERIFY(f.panel->draggingRow()); // the drag itself goes on
        f.panel->cancelRowDragging();
    }

    void documentChangeCancelsTheDrag()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        QVERIFY(f.panel->beginDraggingWithRow(f.row("A"), Qt::NoModifier, QPoint(20, 6)));
        QDrag* drag = f.panel->prepareRowDrag();
        // The payload is copied before the drag is cancelled, so the late drop below does not need
        // the drag object any more.
        QMimeData data;
        data.setData(LayersContentView::LayerRowsMimeType,
                     drag->mimeData()->data(LayersContentView::LayerRowsMimeType));
        f.panel->draggingRowDraggedToPoint(QPoint(0, f.row("B")->frameFromLastAlign().y()));
        QVERIFY(f.panel->dragTargetMarkerView());
        // An edit made elsewhere (another panel, a shortcut) during the drag.
        f.artboard2()->reorderObject(f.object("C"), 1);
        // Taken after the edit: the edit itself has to survive, and the abandoned drag must add
        // nothing to it.
        const QString changed = f.structure();
        // The cancel may arrive through the event loop, so this waits instead of checking at once.
        QTRY_VERIFY(!f.panel->draggingRow());
        QVERIFY(!f.panel->dragTargetMarkerView());
        for (LayersContentViewBaseRowView* row : f.panel->currentRows())
            QVERIFY(!row->isCurrentlyDragging());
        // The drop that follows finds no drag and does nothing.
        const QPoint pointer(40, f.row("B")->frameFromLastAlign().y() + 6);
        QDropEvent drop(pointer, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(true);
        deliver(f.panel->rowsContainerView(), &drop);
        QVERIFY(!drop.isAccepted());
        // Concluding without a running drag must be harmless, as the end of a drag can still be
        // reported after it was cancelled.
        f.panel->concludeRowDragging();
        QCOMPARE(f.structure(), changed);
    }

    // The refusal has to come before the side effects of a drag start: no row is marked as
    // dragged, and the canvas selection, which a started drag would change, stays empty.
    void noDragsWithoutAnEditableCanvas()
    {
        LayersFixture f;
        f.canvas->setIsUserEditable(false);
        QVERIFY(!f.panel->startDraggingWithRow(f.row("A"), Qt::NoModifier, QPoint(5, 5)));
        QVERIFY(!f.panel->draggingRow());
        QVERIFY(!f.row("A")->isCurrentlyDragging());
        QVERIFY(f.canvas->selectedObjects().isEmpty());
    }

    void artboardReorderUndoRebuildsThePanel()
    {
        LayersFixture f(0, LayersFixture::SecondArtboard);
        QUndoStack* stack = f.document->undoManager();
        // Outside focus mode, level 0 holds just the artboard rows, so this reads the order of the
        // artboards as the panel shows it.
        const auto levelZero = [&] {
            QStringList names;
            for (LayersContentViewBaseRowView* row : f.panel->currentRows())
                if (row->rowLevel() == 0)
                    names.append(f.nameOf(row->representedObject()));
            return names;
        };
        QCOMPARE(levelZero(), QStringList({ "artboard", "artboard2" }));
        f.document->reorderObjectsContainer(f.artboard2(), 0);
        // Closes the reorder into a step of its own, so the undo below takes back exactly this
        // change.
        ECUndo::closeImplicitGroup(stack);
        // The panel catches up with the model through the event loop, hence the waiting
        // comparisons here and after undo and redo.
        QTRY_COMPARE(levelZero(), QStringList({ "artboard2", "artboard" }));
        QVERIFY(ECUndo::undo(stack));
        QTRY_COMPARE(levelZero(), QStringList({ "artboard", "artboard2" }));
        QVERIFY(ECUndo::redo(stack));
        QTRY_COMPARE(levelZero(), QStringList({ "artboard2", "artboard" }));
    }
};

// Supplies main() with the application object that widgets need. The class with Q_OBJECT lives in
// this source file, so its generated moc code has to be included at the end.
QTEST_MAIN(TestLayersRowDragging)
#include "tst_rowdragging.moc"
