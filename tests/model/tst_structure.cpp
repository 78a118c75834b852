// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECEditingOperations.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECIdentifier.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

namespace {

// A small artboard described by a string, with its objects reachable by name. The document owns
// the container, the objects and the undo stack; byName just points at them, so an entry is usable
// while its object lives. After build() the undo stack is empty, and a test can read count() as
// the number of its own steps.
struct Board {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
    QHash<QString, ECBaseObject*> byName;

    // "A B [G: x [H: u v] y] C": names, a bracket makes a group with members.
    void build(const QString& layout)
    {
        // The groups whose bracket is still open, innermost last. An object goes to the front of
        // the innermost one, or to the front of the top level when the list is empty.
        QList<ECGroupObject*> open;
        const auto place = [&](ECBaseObject* object) {
            if (ECGroupObject* group = open.isEmpty() ? nullptr : open.constLast())
                group->addSubObject(object, group->subObjectsCount());
            else
                container()->addObject(object);
        };
        for (QString token : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token.startsWith(QLatin1Char('['))) {
                // Turns "[G:" into "G": the bracket goes first, then the last character. A group
                // token therefore needs its colon, or its name loses a letter.
                token = token.mid(1);
                token.chop(1); // the colon
                auto* group = new ECGroupObject(container());
                group->setUserName(token);
                // Placed before it is pushed on the open list, so that it lands in the group
                // around it and not in itself.
                place(group);
                open << group;
                byName.insert(token, group);
                continue;
            }
            // Brackets are counted here but their groups are closed after the box is placed,
            // because "y]" is still a member of the group it ends. A token such as "v]]" closes
            // two groups at once.
            qsizetype closes = 0;
            while (token.endsWith(QLatin1Char(']'))) {
                token.chop(1);
                ++closes;
            }
            auto* box = new TestBoxObject(container());
            box->setUserName(token);
            // The offset counts the names known so far, groups included. In "A [G: x y] B" the
            // boxes A, x, y and B stand at 0, 20, 30 and 40, so they don't share a position.
            box->setPosition(QPointF(byName.size() * 10, 0));
            byName.insert(token, box);
            place(box);
            // Drops as many of the innermost groups as there were brackets. The lower bound of 0
            // keeps a surplus bracket from asking for a negative size.
            open.resize(std::max<qsizetype>(0, open.size() - closes));
        }
        // The group that collects the building changes is closed first and then thrown away with
        // the rest, so none of the setup can be undone by a test or counted as its step.
        ECUndo::closeImplicitGroup(stack());
        stack()->clear();
    }
    // An unknown name answers nullptr, so a typing error in a layout or a selection shows up as a
    // null object.
    ECBaseObject* operator[](const QString& name) const { return byName.value(name); }
    QString top() const { return orderOf(container()->objects()); }
    // Names of the direct members, back to front. The name has to belong to a group, because the
    // result of the cast is used without a check.
    QString members(const QString& group) const
    {
        return orderOf(qobject_cast<ECGroupObject*>(byName.value(group))->subObjects());
    }
    // Ends the running undo group, which turns the changes made since the last call into one
    // finished step. Tests call it before they count steps or undo; two edits without it in
    // between fall into the same step.
    void settle() const { ECUndo::closeImplicitGroup(stack()); }
};

} // namespace

// Structure tests for an artboard: order, grouping, migration, undo and the notices sent to
// delegates. Orders are compared as strings of names in which the first name is the backmost
// object, at index 0, and the last is the frontmost. Where a test has a _data slot, its rows give
// the input and the expected strings, and a new Board is built for each row.
class TestStructure : public QObject {
    Q_OBJECT
private slots:
    // The target is the index the object has afterwards, counted without its old place. Moving B
    // to 3 takes it out, leaving A C D E, and puts it in at 3, giving A C D B E. Reading 3 as a
    // place in the old list would give A C B D E instead.
    void reorderTakesTheFinalIndex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("toIndex");
        QTest::addColumn<QString>("expected");
        QTest::newRow("back to front") << "A" << 4 << "B C D E A";
        QTest::newRow("front to back") << "E" << 0 << "E A B C D";
        QTest::newRow("up two") << "B" << 3 << "A C D B E";
        QTest::newRow("down two") << "D" << 1 << "A D B C E";
        QTest::newRow("same place") << "C" << 2 << "A B C D E";
        // With five objects the valid range is 0 to 4, so 99 ends at 4 and -5 at 0.
        QTest::newRow("past the end clamps") << "C" << 99 << "A B D E C";
        QTest::newRow("negative clamps") << "C" << -5 << "C A B D E";
    }

    void reorderTakesTheFinalIndex()
    {
        QFETCH(QString, name);
        QFETCH(int, toIndex);
        QFETCH(QString, expected);
        Board b;
        b.build(QStringLiteral("A B C D E"));
        b.container()->reorderObject(b[name], toIndex);
        QCOMPARE(b.top(), expected);
        b.settle();
        // A row whose order doesn't change must leave the stack empty, otherwise the user would
        // have an undo step that does nothing. The other rows must give exactly one step that
        // works in both directions.
        if (expected != QLatin1String("A B C D E")) {
            QCOMPARE(b.stack()->count(), 1);
            b.stack()->undo();
            QCOMPARE(b.top(), QStringLiteral("A B C D E"));
            b.stack()->redo();
            QCOMPARE(b.top(), expected);
        } else {
            QCOMPARE(b.stack()->count(), 0);
        }
    }

    // The same final-index rule inside a group: x goes from 0 to 2 among three members and ends in
    // front. The index counts within G, so the group's own place at the top level plays no part.
    void reorderSubObjectInsideItsGroup()
    {
        Board b;
        b.build(QStringLiteral("A [G: x y z] B"));
        qobject_cast<ECGroupObject*>(b[QStringLiteral("G")])->reorderSubObject(b[QStringLiteral("x")], 2);
        QCOMPARE(b.members(QStringLiteral("G")), QStringLiteral("y z x"));
        b.settle();
        b.stack()->undo();
        QCOMPARE(b.members(QStringLiteral("G")), QStringLiteral("x y z"));
    }

    // An object that changes its parent enters the new one at index 0, the back. An object already
    // in the target keeps its index, so the move is not a hidden way to send it to the back.
    void moveObjectToGroup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target"); // empty = top level (nil)
        QTest::addColumn<QString>("expectedTop");
        QTest::addColumn<QString>("expectedMembers");
        QTest::newRow("into a group goes to its back") << "A"
                                                       << "G"
                                                       << "B G C"
                                                       << "A x y";
        QTest::newRow("front object into a group") << "C"
                                                   << "G"
                                                   << "A B G"
                                                   << "C x y";
        // A null target means the top level. The member goes behind everything there, not next to
        // the group it came from.
        QTest::newRow("member to top level goes to the back") << "y"
                                                              << ""
                                                              << "y A B G C"
                                                              << "x";
        QTest::newRow("already in the group keeps its place") << "y"
                                                              << "G"
                                                              << "A B G C"
                                                              << "x y";
        QTest::newRow("already at top level keeps its place") << "B"
                                                              << ""
                                                              << "A B G C"
                                                              << "x y";
        // Accepting this would make the group its own ancestor, so both the top level and the
        // members have to stay as they were.
        QTest::newRow("a group into itself is refused") << "G"
                                                        << "G"
                                                        << "A B G C"
                                                        << "x y";
    }

    void moveObjectToGroup()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(QString, expectedTop);
        QFETCH(QString, expectedMembers);
        Board b;
        b.build(QStringLiteral("A B [G: x y] C"));
        b.container()->moveObject(b[name], target.isEmpty() ? nullptr : b[target]);
        QCOMPARE(b.top(), expectedTop);
        QCOMPARE(b.members(QStringLiteral("G")), expectedMembers);
        b.settle();
        // The undo half runs when a step was recorded. Rows in which nothing moves are already
        // covered by the two comparisons above.
        if (b.stack()->count() > 0) {
            b.stack()->undo();
            QCOMPARE(b.top(), QStringLiteral("A B G C"));
            QCOMPARE(b.members(QStringLiteral("G")), QStringLiteral("x y"));
        }
    }

    // Shows why grouping has to walk backwards. moveObject() puts an object at the back of the
    // group, so moving D first and B second gives B D, the old order. Walking forwards would turn
    // it into D B. The selection is passed as D, B, and the walk takes its order from the
    // container instead.
    void groupingByReverseWalkKeepsStackingOrder()
    {
        Board b;
        b.build(QStringLiteral("A B C D E"));
        const QList<ECBaseObject*> selection { b[QStringLiteral("D")], b[QStringLiteral("B")] };
        // As the grouping command does: group at the anchor's index, then the members in
        // reverse container order, each moved into the group.
        auto* group = new ECGroupObject(b.container());
        group->setUserName(QStringLiteral("g"));
        b.container()->addNewlyCreatedObject(group);
        // A new object is added in front, so the group is moved to B's index, 1, while B is still
        // at the top level. Once B is inside the group, its index would count among the members.
        b.container()->reorderObject(group, b[QStringLiteral("B")]->indexInParent());
        QList<ECBaseObject*> walk;
        for (ECBaseObject* object : b.container()->allObjectsIncludingSubObjects()) {
            // Prepending while going from back to front reverses the list: B is met first, then D,
            // and the walk becomes D, B. It is collected before the first move, since the moves
            // change the container's list.
            if (selection.contains(object))
                walk.prepend(object);
        }
        for (ECBaseObject* object : walk)
            b.container()->moveObject(object, group);
        QCOMPARE(b.top(), QStringLiteral("A g C E"));
        QCOMPARE(orderOf(group->subObjects()), QStringLiteral("B D"));
        b.settle();
        // Adding the group, reordering it and moving both members ran without a closed undo group
        // in between, so they form a single step.
        QCOMPARE(b.stack()->count(), 1);
        b.stack()->undo();
        QCOMPARE(b.top(), QStringLiteral("A B C D E"));
        b.stack()->redo();
        QCOMPARE(b.top(), QStringLiteral("A g C E"));
        QCOMPARE(orderOf(group->subObjects()), QStringLiteral("B D"));
    }

    // Moves an object to another artboard of the same document. The same object is answered, not a
    // copy, and it arrives at the front: C, then A.
    void migrateBetweenContainers()
    {
        Board b;
        b.build(QStringLiteral("A B"));
        ECObjectsContainer* other = b.document->addNewObjectsContainer();
        auto* c = new TestBoxObject(other);
        c->setUserName(QStringLiteral("C"));
        other->addObject(c);
        b.settle();
        // Making the second container and its object C is setup. Clearing it away leaves the
        // migration as the first step to be counted.
        b.stack()->clear();
        ECBaseObject* migrated = other->migrateObjectFromDifferentContainer(b[QStringLiteral("A")]);
        QCOMPARE(migrated, b[QStringLiteral("A")]);
        QCOMPARE(migrated->objectsContainer(), other);
        QCOMPARE(orderOf(other->objects()), QStringLiteral("C A"));
        QCOMPARE(b.top(), QStringLiteral("B"));
        // Migrating into the container that has it answers it unchanged.
        QCOMPARE(other->migrateObjectFromDifferentContainer(migrated), migrated);
        b.settle();
        // Two calls were made but one step is there: the second found the object already in place
        // and recorded nothing of its own.
        QCOMPARE(b.stack()->count(), 1);
        b.stack()->undo();
        QCOMPARE(b.top(), QStringLiteral("A B"));
        QCOMPARE(orderOf(other->objects()), QStringLiteral("C"));
        // Undo must restore more than the two lists. The object's own link to its container has to
        // point back as well.
        QCOMPARE(b[QStringLiteral("A")]->objectsContainer(), b.container());
    }

    // Adding and removing are closed separately, so they undo one at a time. B is taken from the
    // middle and must come back at index 1, between A and C, not at the end.
    void addAndRemoveUndoExactly()
    {
        Board b;
        b.build(QStringLiteral("A B C"));
        auto* n = new TestBoxObject(b.container());
        n->setUserName(QStringLiteral("N"));
        b.container()->addNewlyCreatedObject(n);
        QCOMPARE(b.top(), QStringLiteral("A B C N"));
        b.settle();
        b.container()->removeObject(b[QStringLiteral("B")]);
        QCOMPARE(b.top(), QStringLiteral("A C N"));
        b.settle();
        QCOMPARE(b.stack()->count(), 2);
        b.stack()->undo();
        QCOMPARE(b.top(), QStringLiteral("A B C N"));
        b.stack()->undo();
        QCOMPARE(b.top(), QStringLiteral("A B C"));
        b.stack()->redo();
        b.stack()->redo();
        QCOMPARE(b.top(), QStringLiteral("A C N"));
    }

    // Follows the life of a removed member: it leaves its container and says so, is kept by the
    // undo step that could bring it back, and is deleted once that step is gone.
    void removedObjectsStayAliveInTheirStepAndAnnounceRemoval()
    {
        Board b;
        b.build(QStringLiteral("A [G: x y] B"));
        // A QPointer turns null when its object is deleted, so it can be tested after the
        // deletion, where a plain pointer would dangle.
        QPointer<ECBaseObject> x = b[QStringLiteral("x")];
        QSignalSpy announced(x.data(), &ECBaseObject::wasRemovedFromObjectsContainer);
        QSignalSpy containerSpy(b.container(), &ECObjectsContainer::objectsWereRemoved);
        b.container()->removeObject(x);
        // Both sides are told once: the object through its own signal and the container through
        // its list signal, even though x was a group member and not at the top level.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(containerSpy.count(), 1);
        QCOMPARE(x->objectsContainer(), nullptr);
        QCOMPARE(b.members(QStringLiteral("G")), QStringLiteral("y"));
        b.settle();
        QCoreApplication::processEvents();
        QVERIFY(x); // kept by the undo step
        // Undo brings back the same object, at its old index in G and with its container link set
        // again. The redo after it removes x once more, so that the step holds it when the stack
        // is cleared.
        b.stack()->undo();
        QCOMPARE(b.members(QStringLiteral("G")), QStringLiteral("x y"));
        QCOMPARE(x->objectsContainer(), b.container());
        b.stack()->redo();
        QVERIFY(x);
        // Dropping the step releases the removed object.
        b.stack()->clear();
        // Keeps the event loop running until the pointer is null or the time is up, so the
        // deletion may happen a little later than the clear.
        QTRY_VERIFY(x.isNull());
    }

    // Undoing an add is a removal for everyone who listens, so the object announces it just as it
    // does for removeObject(). The undone step still holds the object, and redo puts that same one
    // back.
    void undoOfAnAddAnnouncesRemoval()
    {
        Board b;
        b.build(QStringLiteral("A"));
        QPointer<TestBoxObject> n = new TestBoxObject(b.container());
        b.container()->addNewlyCreatedObject(n);
        b.settle();
        QSignalSpy announced(n.data(), &ECBaseObject::wasRemovedFromObjectsContainer);
        b.stack()->undo();
        QCOMPARE(announced.count(), 1);
        QVERIFY(!b.container()->containsObject(n));
        b.stack()->redo();
        QVERIFY(b.container()->containsObject(n));
    }

    // This container is made without a document, and so without an undo stack whose step could
    // keep a removed object. The object is deleted later through the event loop, which lets the
    // caller go on using its pointer until control returns there.
    void scratchContainerRemovalDeletesLater()
    {
        ECObjectsContainer scratch;
        QPointer<TestBoxObject> box = new TestBoxObject(&scratch);
        scratch.addObject(box);
        scratch.removeObject(box);
        QVERIFY(box); // still usable by the caller in this event
        QTRY_VERIFY(box.isNull());
    }

    // Adds two similar objects and checks what the second takes over from the first. The two calls
    // differ in their last argument: with false the earlier box keeps its own 9 and 0.4, and with
    // true the new box gets a standard size, a position and the values of the earlier one.
    void addNewlyCreatedObjectSetsUpInOneStepAndTellsDelegates()
    {
        Board b;
        b.build(QStringLiteral("A"));
        RecordingDelegate first, second;
        b.document->addDelegate(&first);
        b.document->addDelegate(&second);
        auto* earlier = new TestBoxObject(b.container());
        earlier->setCornerRadius(9);
        earlier->setOpacity(0.4);
        b.container()->addNewlyCreatedObject(earlier, nullptr, false, true, true, false);
        b.settle();
        auto* box = new TestBoxObject(b.container());
        b.container()->addNewlyCreatedObject(box, nullptr, false, true, true, true);
        b.settle();
        // One step for each box, although the second add also sets size, position, radius and
        // opacity. Undoing it must not leave a half-configured object behind.
        QCOMPARE(b.stack()->count(), 2);
        QCOMPARE(box->scale(), QSizeF(80, 40)); // the kind's standard size
        QCOMPARE(box->position(), QPointF(250, 250)); // centred without a canvas
        QCOMPARE(box->cornerRadius(), 9.0); // from the recent similar object
        QCOMPARE(box->opacity(), 0.4);
        QVERIFY(box->uniqueIdentifier() != earlier->uniqueIdentifier());
        // The number of notices is left open. What counts is that there were some and that both
        // delegates heard equally many.
        QVERIFY(first.changes > 0);
        QCOMPARE(first.changes, second.changes);
        b.stack()->undo();
        QVERIFY(!b.container()->containsObject(box));
        // The delegates are locals declared after the board, so they are destroyed before the
        // document. They have to be taken off its list first, or the document would be left with
        // pointers to dead objects.
        b.document->removeDelegate(&first);
        b.document->removeDelegate(&second);
    }

    // Changes the delegate list while it is being walked, in two ways: the first delegate removes
    // itself and the second removes the third. The second must still get its turn, and the third
    // must not be called any more, although it was on the list when the notice began.
    void delegateRemovingItselfDuringACallbackDoesNotBreakOthers()
    {
        Board b;
        b.build(QStringLiteral("A"));
        RecordingDelegate first, second, third;
        first.onChange = [&] { b.document->removeDelegate(&first); };
        second.onChange = [&] { b.document->removeDelegate(&third); };
        b.document->addDelegate(&first);
        b.document->addDelegate(&second);
        b.document->addDelegate(&third);
        b[QStringLiteral("A")]->setOpacity(0.5);
        QCOMPARE(first.changes, 1);
        QCOMPARE(second.changes, 1);
        QCOMPARE(third.changes, 0); // removed by the second before its turn
        // Another round with just the second left. Its callback again asks to remove the third, so
        // this also covers removing a delegate that is no longer on the list.
        b[QStringLiteral("A")]->setOpacity(0.25);
        QCOMPARE(first.changes, 1);
        QCOMPARE(second.changes, 2);
        b.document->removeDelegate(&second);
    }

    // Between begin and end the changes are collected, whatever their kind: an order change, an
    // opacity and a removal. The delegates hear nothing until the matching end, then get one
    // notice that names three objects, the removed one included.
    void alteringBatchesNotifications()
    {
        Board b;
        b.build(QStringLiteral("A B C"));
        RecordingDelegate delegate;
        b.document->addDelegate(&delegate);
        b.container()->beginAlteringObjectStructure();
        b.container()->reorderObject(b[QStringLiteral("A")], 2);
        b[QStringLiteral("B")]->setOpacity(0.5);
        b.container()->removeObject(b[QStringLiteral("C")]);
        QCOMPARE(delegate.changes, 0);
        b.container()->endAlteringObjectStructure();
        QCOMPARE(delegate.changes, 1);
        QCOMPARE(delegate.lastChanged.size(), 3);
        b.document->removeDelegate(&delegate);
    }

    // Delegates hear what a change touched, so that a rename never rebuilds a list and a
    // colour never measures a frame again.
    void changesReportWhatTheyTouched_data()
    {
        QTest::addColumn<QString>("change");
        // The set of aspects travels through the table as an int, and the test converts what it
        // recorded in the same way before comparing.
        QTest::addColumn<int>("aspects");
        using A = ECChangeAspect;
        QTest::newRow("rename") << "rename" << int(ECChangeAspects(A::Identity));
        QTest::newRow("lock") << "lock" << int(ECChangeAspects(A::Identity));
        QTest::newRow("fill colour") << "fill colour" << int(ECChangeAspects(A::Appearance));
        QTest::newRow("opacity") << "opacity" << int(ECChangeAspects(A::Appearance));
        QTest::newRow("move") << "move" << int(ECChangeAspects(A::Geometry));
        QTest::newRow("rotate") << "rotate" << int(ECChangeAspects(A::Geometry));
        // A hidden member leaves its group's frame.
        QTest::newRow("hide") << "hide" << int(A::Identity | A::Geometry);
        // A kind's own parameter may reshape and recolour it.
        QTest::newRow("kind parameter") << "kind parameter" << int(A::Geometry | A::Appearance);
        // A new order can matter to lists, to frames and to painting alike, so it reports the full
        // set.
        QTest::newRow("reorder") << "reorder" << int(ECAllChangeAspects);
    }

    void changesReportWhatTheyTouched()
    {
        QFETCH(QString, change);
        QFETCH(int, aspects);
        Board b;
        b.build(QStringLiteral("A B"));
        auto* box = qobject_cast<TestBoxObject*>(b[QStringLiteral("A")]);
        // The fill is added, coloured and settled before the delegate is attached. What the
        // delegate records then comes from the one change under test.
        auto* fill = new ECFillWithColorFilter();
        box->addFilter(fill);
        fill->setColor(QColor(10, 20, 30));
        b.settle();
        RecordingDelegate delegate;
        b.document->addDelegate(&delegate);
        if (change == QLatin1String("rename"))
            box->setUserName(QStringLiteral("Renamed"));
        else if (change == QLatin1String("lock"))
            box->setLocked(true);
        else if (change == QLatin1String("fill colour"))
            fill->setColor(QColor(200, 20, 30));
        else if (change == QLatin1String("opacity"))
            box->setOpacity(0.5);
        else if (change == QLatin1String("move"))
            box->moveByDelta(QPointF(5, 7));
        else if (change == QLatin1String("rotate"))
            box->setRotation(30);
        else if (change == QLatin1String("hide"))
            box->setEnabled(false);
        else if (change == QLatin1String("kind parameter"))
            box->setCornerRadius(4);
        else if (change == QLatin1String("reorder"))
            b.container()->reorderObject(box, 1);
        b.settle();
        QVERIFY(delegate.changes > 0);
        // Compared for equality, so an aspect too many fails as well as one too few. An extra
        // aspect would cost the views work they don't need.
        QCOMPARE(int(delegate.objectAspects), aspects);
        b.document->removeDelegate(&delegate);
    }

    // A drawing placed whole (a traced image, a paste) tells the delegates once, however
    // many colours follow it into the artboard, and its colours are the artboard's.
    void placingADrawingTellsDelegatesOnce_data()
    {
        QTest::addColumn<bool>("intoGroup");
        QTest::newRow("at the top") << false;
        QTest::newRow("into a group") << true;
    }
    void placingADrawingTellsDelegatesOnce()
    {
        QFETCH(bool, intoGroup);
        Board b;
        b.build(QStringLiteral("A [G: x]"));
        // Built without a container: 40 layers of 5 boxes, each box with a fill and a stroke, so
        // 400 coloured filters. None of it belongs to the artboard until the insert below, which
        // has to take the whole tree in.
        auto* drawing = new ECGroupObject();
        for (int i = 0; i < 40; ++i) {
            auto* layer = new ECGroupObject();
            for (int j = 0; j < 5; ++j) {
                auto* box = new TestBoxObject();
                box->setPosition(QPointF(i * 10, j * 10));
                auto* fill = new ECFillWithColorFilter(box);
                // The factors keep the parts within 0 to 255: 39 * 6 is 234 and 4 * 50 is 200. The
                // fills are 200 different colours, while the strokes repeat the same five in each
                // layer, so new and shared colours both occur.
                fill->setColor(QColor(i * 6, j * 50, 90));
                box->addFilter(fill);
                auto* stroke = new ECStrokeFilter(box);
                stroke->setColor(QColor(0, 0, j * 50));
                box->addFilter(stroke);
                layer->addSubObject(box);
            }
            drawing->addSubObject(layer);
        }
        RecordingDelegate delegate;
        b.document->addDelegate(&delegate);
        auto* group = qobject_cast<ECGroupObject*>(b[QStringLiteral("G")]);
        // Index 1 counts in the chosen parent. At the top the drawing lands between A and G, and
        // inside the group it lands in front of x.
        b.container()->insertObject(drawing, intoGroup ? group : nullptr, 1);
        b.settle();
        QCOMPARE(delegate.changes, 1);
        QVERIFY(delegate.lastChanged.contains(drawing));
        QCOMPARE(drawing->objectsContainer(), b.container());
        const QList<ECColorSlot*> uses = ECColorSlot::slotsWithin(drawing);
        // Without this check an empty list would let the loop below pass without comparing
        // anything.
        QVERIFY(!uses.isEmpty());
        for (ECColorSlot* use : uses) {
            // Both halves are needed: the slot has to refer to the artboard's colours, and the
            // colour it uses has to be in that list. Otherwise the drawing would keep colours the
            // artboard doesn't know about.
            QCOMPARE(use->colorsContainer(), b.container()->colorsContainer());
            QVERIFY(b.container()->colorsContainer()->colors().contains(use->color()));
        }
        b.stack()->undo();
        QVERIFY(!b.container()->containsObject(drawing));
        b.document->removeDelegate(&delegate);
    }

    // Pasting or deleting many objects tells the views once, whatever their number: one
    // notice per object made the views rebuild that often. Undo and redo restore the list
    // and tell once too.
    void manyObjectsAreAnnouncedOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("count");
        // Four rows, both commands with 3 and with 500 objects. The same limits hold for both
        // sizes, which shows that the number of notices doesn't grow with the number of objects.
        for (const char* command : { "paste", "delete" }) {
            for (int count : { 3, 500 })
                QTest::addRow("%s %d", command, count) << QString::fromLatin1(command) << count;
        }
    }
    void manyObjectsAreAnnouncedOnce()
    {
        QFETCH(QString, command);
        QFETCH(int, count);
        Board b;
        b.build(QStringLiteral("A"));
        ECObjectsContainer* container = b.container();
        QList<ECBaseObject*> originals;
        for (int i = 0; i < count; ++i) {
            auto* rect = new ECRectObject(container);
            // Lays the objects out in rows of 50, ten units apart. Number 123, for example, stands
            // at (230, 20).
            rect->setPosition(QPointF(i % 50 * 10, i / 50 * 10));
            auto* fill = new ECFillWithColorFilter(rect);
            fill->setColor(QColor(200, 40, 40));
            rect->addFilter(fill);
            container->addObject(rect);
            originals << rect;
        }
        b.settle();
        // Leaves the command under test as the first step on the stack. The pasteboard is written
        // next, while the originals are still there, because the delete rows take them away.
        b.stack()->clear();
        QMimeData pasteboard;
        QVERIFY(ECEditingOperations::writeObjectsToPasteboard(originals, &pasteboard));
        const QList<ECBaseObject*> before = container->objects();

        RecordingDelegate delegate;
        b.document->addDelegate(&delegate);
        int objectsValue = 0;
        connect(container, &ECObjectsContainer::valueChanged, this, [&objectsValue](const QString& key) {
            if (key == QLatin1String("objects"))
                ++objectsValue;
        });
        QSignalSpy added(container, &ECObjectsContainer::objectsWereAdded);
        QSignalSpy removed(container, &ECObjectsContainer::objectsWereRemoved);
        const bool paste = command == QLatin1String("paste");
        // Told once: the list notice, the delegates, and the objects in one signal.
        const auto toldOnce = [&](bool adding) {
            QCOMPARE(objectsValue, 1);
            // A little looser than the checks around it: one or two notices are accepted, but not
            // one per object.
            QVERIFY2(delegate.changes >= 1 && delegate.changes <= 2, qPrintable(QString::number(delegate.changes)));
            QSignalSpy& told = adding ? added : removed;
            QCOMPARE(told.count(), 1);
            // The first argument of the first emission is the list of objects. Its size shows that
            // the single signal covers the whole set and not just one of them.
            QCOMPARE(told.at(0).at(0).value<QList<ECBaseObject*>>().size(), count);
            QCOMPARE((adding ? removed : added).count(), 0);
            objectsValue = 0;
            delegate.changes = 0;
            added.clear();
            removed.clear();
        };

        if (paste)
            QCOMPARE(ECEditingOperations::addObjectsFromPasteboard(&pasteboard, container, nullptr).size(), count);
        else
            container->deleteObjects(originals);
        b.settle();
        const QList<ECBaseObject*> after = container->objects();
        // Pasting leaves A, the originals and their copies: 7 objects for a count of 3. Deleting
        // the originals leaves A alone.
        QCOMPARE(after.size(), paste ? 1 + 2 * count : 1);
        QCOMPARE(b.stack()->count(), 1);
        toldOnce(paste);

        QVERIFY(ECUndo::undo(b.stack()));
        // The lists hold pointers, so equality means the same objects in the same order. Equal
        // copies would not pass.
        QCOMPARE(container->objects(), before);
        // Undoing a paste removes and undoing a delete adds, so the expected direction is turned
        // round here and turned back for the redo.
        toldOnce(!paste);
        QVERIFY(ECUndo::redo(b.stack()));
        QCOMPARE(container->objects(), after);
        toldOnce(paste);
        b.document->removeDelegate(&delegate);
    }

    // Walks one artboard through the list queries and then through the stacking commands. The
    // later checks build on the order left by the earlier ones, so a line can't be moved or
    // dropped without changing the strings after it.
    void objectListsAndStacking()
    {
        Board b;
        b.build(QStringLiteral("A [G: x y] B"));
        // A group comes directly before its members, which stand in their own back to front order.
        QCOMPARE(orderOf(b.container()->allObjectsIncludingSubObjects()), QStringLiteral("A G x y B"));
        b[QStringLiteral("G")]->setLocked(true);
        // Locking G takes x and y out too, although they aren't locked themselves.
        QCOMPARE(orderOf(b.container()->allUnlockedObjectsIncludingSubObjects()), QStringLiteral("A B"));
        // x is dropped because its group is also in the list. The rest keeps the order of the
        // list, G before A, and not the stacking order.
        QCOMPARE(orderOf(ECObjectsContainer::rootObjectsOfObjects(
                     { b[QStringLiteral("x")], b[QStringLiteral("G")], b[QStringLiteral("A")] })),
                 QStringLiteral("G A"));
        ECObjectsContainer::bringToFront({ b[QStringLiteral("A")] });
        QCOMPARE(b.top(), QStringLiteral("G B A"));
        // Both go behind G as a block and keep their order among themselves. Had they been sent
        // back one after the other in list order, A would have ended up behind B.
        ECObjectsContainer::sendToBack({ b[QStringLiteral("B")], b[QStringLiteral("A")] });
        QCOMPARE(b.top(), QStringLiteral("B A G"));
        QVERIFY(!ECObjectsContainer::canSendToBack({ b[QStringLiteral("B")] }));
        QVERIFY(ECObjectsContainer::canBringToFront({ b[QStringLiteral("B")] }));
        // One step means passing one neighbour: B changes places with A and stays behind G.
        ECObjectsContainer::moveOneCloserToFront({ b[QStringLiteral("B")] });
        QCOMPARE(b.top(), QStringLiteral("A B G"));
        ECObjectsContainer::moveOneCloserToBack({ b[QStringLiteral("G")] });
        QCOMPARE(b.top(), QStringLiteral("A G B"));
    }

    // The rule behind the rows: a selection can go forward if some selected object has an
    // unselected sibling in front of it, and back if one has such a sibling behind it. Parents are
    // looked at separately, and one object that can move is enough.
    void stackingChecks_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("canFront");
        QTest::addColumn<bool>("canBack");
        QTest::newRow("backmost") << "A B C"
                                  << "A" << true << false;
        QTest::newRow("frontmost") << "A B C"
                                   << "C" << false << true;
        QTest::newRow("all") << "A B C"
                             << "A B C" << false << false;
        // A can pass B on the way to the front and C can pass it on the way to the back, so both
        // directions are open even though both ends of the artboard are selected.
        QTest::newRow("around an unselected one") << "A B C"
                                                  << "A C" << true << true;
        QTest::newRow("front block") << "A B C"
                                     << "B C" << false << true;
        QTest::newRow("nothing") << "A B C"
                                 << "" << false << false;
        QTest::newRow("front member of a group") << "A [G: x y] B"
                                                 << "y" << false << true;
        QTest::newRow("whole group's members") << "A [G: x y] B"
                                               << "x y" << false << false;
        // x can go forward past y, and B, frontmost at the top level, can go back past G. Together
        // they open both directions.
        QTest::newRow("member and top level") << "A [G: x y] B"
                                              << "x B" << true << true;
    }
    void stackingChecks()
    {
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(bool, canFront);
        QFETCH(bool, canBack);
        Board b;
        b.build(layout);
        QList<ECBaseObject*> objects;
        for (const QString& name : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            objects << b[name];
        QCOMPARE(ECObjectsContainer::canBringToFront(objects), canFront);
        // The checks for a single step must agree with those for the whole way: if something can
        // reach the front, it can also take one step towards it. A menu would otherwise offer one
        // and refuse the other.
        QCOMPARE(ECObjectsContainer::canMoveOneCloserToFront(objects), canFront);
        QCOMPARE(ECObjectsContainer::canSendToBack(objects), canBack);
        QCOMPARE(ECObjectsContainer::canMoveOneCloserToBack(objects), canBack);
    }

    // Back to front within each parent; the same index in different parents keeps the
    // list's order; each attached object once.
    void sortedBackToFrontOrder_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection"); // "free": an object in no artboard
        QTest::addColumn<QString>("expected");
        QTest::newRow("reversed") << "A B C"
                                  << "C B A"
                                  << "A B C";
        QTest::newRow("repeated") << "A B C"
                                  << "C A C A"
                                  << "A C";
        QTest::newRow("one") << "A B C"
                             << "B"
                             << "B";
        QTest::newRow("nothing") << "A B C"
                                 << ""
                                 << "";
        // An object without a parent container has no index to sort by and is left out of the
        // result.
        QTest::newRow("not in an artboard") << "A B"
                                            << "B free A"
                                            << "A B";
        QTest::newRow("members and top level") << "A [G: x y] B"
                                               << "y B x A"
                                               << "x A y B";
        QTest::newRow("same index, list order") << "A [G: x y] B"
                                                << "A x"
                                                << "A x";
        QTest::newRow("same index, other list order") << "A [G: x y] B"
                                                      << "x A"
                                                      << "x A";
        QTest::newRow("group and its member") << "A [G: x y] B"
                                              << "y G"
                                              << "y G";
        // By index the list falls into u x G at 0, y v H at 1 and w at 2. Within one index the
        // objects keep the order they had in the selection, whichever parent they belong to.
        QTest::newRow("two groups") << "[G: x y] [H: u v w]"
                                    << "w y v H u x G"
                                    << "u x G y v H w";
        QTest::newRow("nested groups") << "A [G: x [H: u v] y]"
                                       << "y v H u x"
                                       << "u x v H y";
    }
    void sortedBackToFrontOrder()
    {
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        Board b;
        b.build(layout);
        // Belongs to no container and lives on the stack. It is used in the row that names it and
        // is merely unused in the others.
        TestBoxObject free(nullptr);
        QList<ECBaseObject*> objects;
        for (const QString& name : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            objects << (name == QLatin1String("free") ? &free : b[name]);
        // A null entry ends the list in each row and must be skipped. In the row called "nothing"
        // it is the sole entry.
        objects << nullptr;
        QCOMPARE(orderOf(ECObjectsContainer::sortedBackToFront(objects)), expected);
    }

    // A large selection in a large artboard comes out in the order the stable sort by each
    // object's own index gives, and still moves as a block.
    void sortedBackToFrontOfALargeSelection()
    {
        // Compares the sort with a plain reference made here, on a size where a search for the
        // index of each object would add up.
        Board b;
        QList<ECBaseObject*> all;
        auto* group = new ECGroupObject(b.container());
        b.container()->addObject(group);
        for (int i = 0; i < 6000; ++i) {
            auto* box = new TestBoxObject(b.container());
            box->setUserName(QString::number(i));
            // A third of the boxes go into the group, 2000 of them, and 4000 to the top level
            // beside it. Indexes in the two parents therefore coincide often: the group and box 0
            // both have 0, box 1 and box 3 both have 1. These ties put the stable order to the
            // test.
            if (i % 3 == 0)
                group->addSubObject(box, group->subObjectsCount());
            else
                b.container()->addObject(box);
            all << box;
        }
        b.settle();
        // The fixed seed gives the same numbers in each run, so a failure can be repeated.
        std::mt19937 random(60);
        QList<ECBaseObject*> selection;
        // Draws with repetition: 5000 picks out of 6000 boxes contain some of them more than once.
        // The group is added as well, and the shuffle gives it a random place.
        for (int i = 0; i < 5000; ++i)
            selection << all.at(std::uniform_int_distribution<int>(0, int(all.size()) - 1)(random));
        selection << group;
        std::shuffle(selection.begin(), selection.end(), random);

        QList<ECBaseObject*> unique;
        QList<int> indexes;
        for (ECBaseObject* object : selection) {
            // Keeps the first occurrence of an object, which fixes its place among others with the
            // same index. The indexes are read now, before bringToFront() below changes them.
            if (!unique.contains(object)) {
                unique << object;
                indexes << object->indexInParent();
            }
        }
        QList<int> order(unique.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts positions in the unique list, not the objects. Equal indexes stay in selection
        // order because the sort is stable; std::sort would leave their order open.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return indexes.at(x) < indexes.at(y); });
        QList<ECBaseObject*> expected;
        for (int i : order)
            expected << unique.at(i);
        QCOMPARE(ECObjectsContainer::sortedBackToFront(selection), expected);

        // The top level objects are handed over in selection order, unsorted, so bringToFront()
        // has to work out the stacking order itself.
        QList<ECBaseObject*> topLevel;
        for (ECBaseObject* object : unique)
            if (object->parent() == b.container())
                topLevel << object;
        ECObjectsContainer::bringToFront(topLevel);
        // The last objects of the container, as many as were moved. They must stand there as an
        // unbroken block.
        const QList<ECBaseObject*> front
            = b.container()->objects().mid(b.container()->objectsCount() - topLevel.size());
        // Filters the order worked out before the move. With one parent left there are no ties, so
        // this is simply the old back to front order.
        QList<ECBaseObject*> expectedFront;
        for (ECBaseObject* object : expected)
            if (object->parent() == b.container())
                expectedFront << object;
        QCOMPARE(front, expectedFront);
    }

    // Each stacking command tells the document once, whatever it moved.
    void stackingTellsTheDocumentOnce_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("members"); // of G, when there is one
        // The selection is given as D B but arrives in front as B D: the stacking order decides,
        // not the order in which objects were selected.
        QTest::newRow("to front") << "A B C D E"
                                  << "D B"
                                  << "front"
                                  << "A C E B D"
                                  << "";
        QTest::newRow("to back") << "A B C D E"
                                 << "D B"
                                 << "back"
                                 << "B D A C E"
                                 << "";
        // Both move one place: D passes E and B passes C. Neither passes the other, so their order
        // stays.
        QTest::newRow("one closer to the front") << "A B C D E"
                                                 << "D B"
                                                 << "closer"
                                                 << "A C B E D"
                                                 << "";
        QTest::newRow("one closer to the back") << "A B C D E"
                                                << "D B"
                                                << "farther"
                                                << "B A D C E"
                                                << "";
        // B and C pass D together. If B merely swapped with its neighbour C, the selection would
        // turn itself round instead of moving.
        QTest::newRow("block one closer stays a block") << "A B C D"
                                                        << "B C"
                                                        << "closer"
                                                        << "A D B C"
                                                        << "";
        // The objects are handled within their own parents: x comes to the front of G and A to the
        // front of the top level. It is still one command with one notice.
        QTest::newRow("member and top level to front") << "A [G: x y z] B"
                                                       << "x A"
                                                       << "front"
                                                       << "G B A"
                                                       << "y z x";
        QTest::newRow("member and top level to back") << "A [G: x y z] B"
                                                      << "z B"
                                                      << "back"
                                                      << "B A G"
                                                      << "z x y";
        QTest::newRow("already in front") << "A B C D"
                                          << "C D"
                                          << "front"
                                          << "A B C D"
                                          << "";
        // A is at the back and can't go further, and B must not pass it, because both are
        // selected.
        QTest::newRow("already at the back") << "A B C D"
                                             << "B A"
                                             << "farther"
                                             << "A B C D"
                                             << "";
    }
    void stackingTellsTheDocumentOnce()
    {
        QFETCH(QString, layout);
        QFETCH(QString, selection);
        QFETCH(QString, command);
        QFETCH(QString, top);
        QFETCH(QString, members);
        Board b;
        b.build(layout);
        QList<ECBaseObject*> objects;
        for (const QString& name : selection.split(QLatin1Char(' ')))
            objects << b[name];
        const QString topBefore = b.top();
        // An empty column means the layout has no group G, and members() can't be asked about a
        // group that isn't there.
        const QString membersBefore = members.isEmpty() ? QString() : b.members(QStringLiteral("G"));
        RecordingDelegate delegate;
        b.document->addDelegate(&delegate);
        if (command == QLatin1String("front"))
            ECObjectsContainer::bringToFront(objects);
        else if (command == QLatin1String("back"))
            ECObjectsContainer::sendToBack(objects);
        else if (command == QLatin1String("closer"))
            ECObjectsContainer::moveOneCloserToFront(objects);
        else
            ECObjectsContainer::moveOneCloserToBack(objects);
        QCOMPARE(b.top(), top);
        if (!members.isEmpty())
            QCOMPARE(b.members(QStringLiteral("G")), members);
        b.settle();
        if (top == topBefore) {
            // Nothing moved: nothing to tell, no step to undo.
            QCOMPARE(delegate.changes, 0);
            QCOMPARE(b.stack()->count(), 0);
            b.document->removeDelegate(&delegate);
            return;
        }
        QCOMPARE(delegate.changes, 1);
        // One step undoes it all and tells once; so does its redo. Nothing is announced as
        // removed and added again: views keep the objects and their selection.
        QCOMPARE(b.stack()->count(), 1);
        // The spies start after the command, so they watch the undo and the redo.
        QSignalSpy removed(b.container(), &ECObjectsContainer::objectsWereRemoved);
        QSignalSpy added(b.container(), &ECObjectsContainer::objectsWereAdded);
        ECUndo::undo(b.stack());
        // The counter is not reset: one notice from the command, a second from the undo and a
        // third from the redo.
        QCOMPARE(delegate.changes, 2);
        QCOMPARE(b.top(), topBefore);
        if (!members.isEmpty())
            QCOMPARE(b.members(QStringLiteral("G")), membersBefore);
        ECUndo::redo(b.stack());
        QCOMPARE(delegate.changes, 3);
        QCOMPARE(b.top(), top);
        if (!members.isEmpty())
            QCOMPARE(b.members(QStringLiteral("G")), members);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(added.count(), 0);
        b.document->removeDelegate(&delegate);
    }

    // A group's frame is the bounding box of its members. With x at (0, 0) and y at (30, 20), both
    // 10 by 10, it measures 40 by 30. In the other direction, moving the group by 100 moves both
    // members by the same amount.
    void groupFrameFollowsMembersAndMovesThem()
    {
        Board b;
        b.build(QStringLiteral("[G: x y]"));
        auto* group = qobject_cast<ECGroupObject*>(b[QStringLiteral("G")]);
        b[QStringLiteral("x")]->setFrame(QRectF(0, 0, 10, 10));
        b[QStringLiteral("y")]->setFrame(QRectF(30, 20, 10, 10));
        QCOMPARE(group->frame(), QRectF(0, 0, 40, 30));
        // Separates the frames set above from the move below. Without it, undo would take back
        // both and the members would not return to the frames expected here.
        b.settle();
        group->setPosition(group->position() + QPointF(100, 0));
        QCOMPARE(b[QStringLiteral("x")]->frame(), QRectF(100, 0, 10, 10));
        QCOMPARE(b[QStringLiteral("y")]->frame(), QRectF(130, 20, 10, 10));
        b.settle();
        b.stack()->undo();
        QCOMPARE(b[QStringLiteral("x")]->frame(), QRectF(0, 0, 10, 10));
        QCOMPARE(group->frame(), QRectF(0, 0, 40, 30));
        // Siblings can be grouped, even inside an existing group. A member together with the group
        // that holds it can't, since the group would have to contain itself by way of the new one.
        QVERIFY(ECGroupObject::canCreateGroupFromObjects({ b[QStringLiteral("x")], b[QStringLiteral("y")] }));
        QVERIFY(!ECGroupObject::canCreateGroupFromObjects({ b[QStringLiteral("x")], group }));
    }

    // Filling a group in one go fits its frame once, at the end, to all its members (nested
    // deferrals wait for the outermost); members added outside a deferral fit it at once.
    void deferredFrameFitsOnceToAllMembers()
    {
        Board b;
        b.build(QStringLiteral("[G: x]"));
        auto* group = qobject_cast<ECGroupObject*>(b[QStringLiteral("G")]);
        b[QStringLiteral("x")]->setFrame(QRectF(0, 0, 10, 10));
        const QRectF before = group->frame();
        QCOMPARE(before, QRectF(0, 0, 10, 10));
        {
            // The deferral works through its lifetime, so the braces are part of the test: the fit
            // happens when the outer object is destroyed at the end of its block.
            const ECGroupObject::FrameFitDeferral outer(group);
            {
                const ECGroupObject::FrameFitDeferral inner(group);
                for (int i = 1; i <= 3; ++i) {
                    auto* box = new TestBoxObject(b.container());
                    box->setFrame(QRectF(i * 20, i * 10, 10, 10));
                    group->addSubObject(box, group->subObjectsCount());
                }
            }
            // The inner deferral has ended and three boxes have been added, but the frame is still
            // the old one because the outer deferral holds it.
            QCOMPARE(group->frame(), before);
        }
        QCOMPARE(group->subObjectsCount(), 4);
        // The last box stands at (60, 30) and is 10 by 10, so the frame from the origin reaches to
        // 70 by 40.
        QCOMPARE(group->frame(), QRectF(0, 0, 70, 40));
        auto* late = new TestBoxObject(b.container());
        late->setFrame(QRectF(-10, 0, 5, 5));
        group->addSubObject(late, 0);
        // No deferral is active, so the add itself fits the frame. The new box starts at -10 and
        // the right edge stays at 70, which makes the width 80.
        QCOMPARE(group->frame(), QRectF(-10, 0, 80, 40));
        // A deferral that saw no change leaves the frame alone.
        {
            const ECGroupObject::FrameFitDeferral idle(group);
        }
        QCOMPARE(group->frame(), QRectF(-10, 0, 80, 40));
    }

    // A copy duplicates the members too but keeps the identifiers, so for a while two objects have
    // the same one. The copy belongs to the caller and is in no container. New identifiers are a
    // separate step, needed before the copy can stand beside its original.
    void copyIsDeepAndKeepsIdentifiers()
    {
        Board b;
        b.build(QStringLiteral("[G: x y]"));
        b[QStringLiteral("x")]->setOpacity(0.3);
        std::unique_ptr<ECBaseObject> copy(b[QStringLiteral("G")]->copy());
        auto* group = qobject_cast<ECGroupObject*>(copy.get());
        QVERIFY(group);
        QCOMPARE(group->uniqueIdentifier(), b[QStringLiteral("G")]->uniqueIdentifier());
        QCOMPARE(orderOf(group->subObjects()), QStringLiteral("x y"));
        QVERIFY(group->subObjects().first() != b[QStringLiteral("x")]);
        QCOMPARE(group->subObjects().first()->opacity(), 0.3);
        QCOMPARE(group->objectsContainer(), nullptr);
        // Passing the group alone is enough: the check below looks at a member and finds its
        // identifier changed as well.
        b.container()->reassignUniqueIDForPasteOrDuplicateInObjects({ group });
        QVERIFY(group->subObjects().first()->uniqueIdentifier() != b[QStringLiteral("x")]->uniqueIdentifier());
    }

    // A UUID is kept as its bytes and its case; every identifier still reads back exactly as
    // written, and two identifiers are one only when their texts are.
    void identifiersReadBackAsWritten()
    {
        // Spellings close to each other on purpose: one UUID in lower, upper and mixed case and in
        // braces, one of zeros, one of digits where case makes no difference, then texts with a
        // wrong letter, a wrong separator or a digit missing, a plain word and an empty text.
        const QStringList texts {
            QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
            QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"),
            QStringLiteral("0F8FAD5B-d9cb-469f-a165-70867728950e"),
            QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"),
            QStringLiteral("00000000-0000-0000-0000-000000000000"),
            QStringLiteral("12345678-1234-1234-1234-123456789012"),
            QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950g"),
            QStringLiteral("0f8fad5b+d9cb-469f-a165-70867728950e"),
            QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950"),
            QStringLiteral("second"),
            QString(),
        };
        for (const QString& text : texts) {
            const ECIdentifier identifier(text);
            QCOMPARE(identifier.toString(), text);
            QCOMPARE(identifier.isEmpty(), text.isEmpty());
            for (const QString& other : texts) {
                const ECIdentifier second(other);
                QCOMPARE(identifier == second, text == other);
                // Equal identifiers must have equal hashes under the same seed, or a hash lookup
                // would miss them. Different ones may share a hash, so nothing is asked of them.
                if (text == other)
                    QCOMPARE(qHash(identifier, 7), qHash(second, 7));
            }
        }
        // An object renamed through the spellings of one UUID, then back by undo: each step
        // finds the object by its text and not by another spelling.
        Board b;
        b.build(QStringLiteral("x"));
        ECBaseObject* x = b[QStringLiteral("x")];
        // Starts with the identifier x was given when it was made, so that the last undo has
        // something to be compared with.
        QStringList names { x->uniqueIdentifier() };
        for (const QString& text : texts.mid(0, 4)) {
            x->setUniqueIdentifier(text);
            // Closes a step after each rename. Otherwise the four renames would merge and a single
            // undo would jump back to the start.
            ECUndo::closeImplicitGroup(b.stack());
            names.append(text);
        }
        // Five names and four steps: index 4 is the current name, and an undo leads to the next
        // lower one. At index 0 there is nothing left to undo.
        for (qsizetype step = names.size() - 1; step >= 0; --step) {
            QCOMPARE(x->uniqueIdentifier(), names.at(step));
            // Looks up the whole set of names each time. The current one must find x, and the
            // others must find nothing, including other spellings of the same UUID and names x had
            // before.
            for (const QString& text : std::as_const(names))
                QCOMPARE(b.container()->objectWithUniqueIdentifier(text), text == names.at(step) ? x : nullptr);
            if (step > 0)
                b.stack()->undo();
        }
    }

    // The frames together cover (50, 60) to (150, 180), which is 100 by 120. A border of 10 on
    // each side makes the artboard 120 by 140, and the objects shift so that the top left corner
    // of their bounding box, here A's corner, lies at (10, 10).
    void sizeToFitWrapsTheObjects()
    {
        Board b;
        b.build(QStringLiteral("A B"));
        b[QStringLiteral("A")]->setFrame(QRectF(50, 60, 100, 40));
        b[QStringLiteral("B")]->setFrame(QRectF(120, 80, 30, 100));
        b.container()->sizeToFitWithBorderSpacing(10);
        QCOMPARE(b.container()->size(), QSizeF(120, 140));
        QCOMPARE(b[QStringLiteral("A")]->frame().topLeft(), QPointF(10, 10));
    }
};

QTEST_MAIN(TestStructure)
#include "tst_structure.moc"
