// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECUndo.h"

#include <QtTest>

#include <stdexcept>

namespace {
// A value edited the way the core edits: change first, then record how to go back.
struct Value {
    // Not owned, and may be null: set() then still changes the value but no step is recorded.
    QUndoStack* stack;
    QString name;
    int value = 0;
    void set(int newValue, const QString& mergeKey = {})
    {
        // Copied before the assignment, so the undo closure holds the value from before this
        // change. Both closures also keep the address of this object, which must therefore stay in
        // place while undo or redo can run.
        const int old = value;
        value = newValue;
        ECUndo::record(
            stack, QStringLiteral("Change ") + name, [this, old] { value = old; },
            [this, newValue] { value = newValue; }, mergeKey);
    }
};

// Runs pending events, which closes the implicit event group and puts its step on the stack. A
// named group stays open through it. Without this call, a count read straight after set() does not
// yet include the change.
void finishEvent() { QCoreApplication::processEvents(); }
}

// Drives a local QUndoStack per test, mostly through Value::set(), and checks three things: steps
// in count(), open groups in groupingLevel(), and the values after undo and redo. A change reaches
// the stack only when its outermost group closes, so the order of set(), ending a group and
// finishEvent() decides what each check sees.
class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void changesInOneEventAreOneStep();
    void namedGroupSpansEvents();
    void changeBeforeNamedGroupStaysSeparate();
    void untouchedGroupLeavesNoStep_data();
    void untouchedGroupLeavesNoStep();
    void cancellingANestedGroupRevertsOnlyIt();
    void typingMerges_data();
    void typingMerges();
    void typingNeverMergesIntoANamedGroup();
    void guardClosesOnEveryExit();
    void endWithWrongLabelKeepsGroupOpen();
    void undoAndRedoAreNotRecorded();
    void undoInTheSameEventTakesBackTheLatestChange();
    void registrationCanBeDisabled();
};

void TestUndo::changesInOneEventAreOneStep()
{
    QUndoStack stack;
    Value a { &stack, "a" }, b { &stack, "b" };
    a.set(1);
    b.set(2);
    // Still 1 after two changes: the second joins the group the first one opened.
    QCOMPARE(ECUndo::groupingLevel(&stack), 1); // the implicit event group
    QCOMPARE(stack.count(), 0);
    // Spins the event loop until the group has closed, so no finishEvent() is needed here.
    QTRY_COMPARE(stack.count(), 1);
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);
    // An implicit group takes its name from its first change.
    QCOMPARE(stack.undoText(), QStringLiteral("Change a"));
    stack.undo();
    QCOMPARE(a.value, 0);
    QCOMPARE(b.value, 0);
    stack.redo();
    QCOMPARE(a.value, 1);
    QCOMPARE(b.value, 2);
    // The next event is a step of its own.
    a.set(3);
    finishEvent();
    QCOMPARE(stack.count(), 2);
}

void TestUndo::namedGroupSpansEvents()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Edit Gradient Tools Mode"));
    for (int i = 1; i <= 3; ++i) {
        v.set(i);
        finishEvent(); // the implicit grouping must not close the named group
        QCOMPARE(stack.count(), 0);
        QCOMPARE(ECUndo::groupingLevel(&stack), 1);
    }
    QVERIFY(KTUndoManagerHelper::endUndoGroup(&stack, QStringLiteral("Edit Gradient Tools Mode")));
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Edit Gradient Tools Mode"));
    // One undo runs all three closures, and it must do so in reverse (3 to 2, 2 to 1, 1 to 0),
    // since only the first change holds the old value 0.
    stack.undo();
    QCOMPARE(v.value, 0);
    stack.redo();
    QCOMPARE(v.value, 3);
}

void TestUndo::changeBeforeNamedGroupStaysSeparate()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    v.set(1); // implicit group open
    // Must not swallow the implicit group that is already open: the changes 0 to 1 and 1 to 2 end
    // up as two steps, so a single undo leaves 1.
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Sheet"));
    v.set(2);
    finishEvent();
    QVERIFY(KTUndoManagerHelper::endUndoGroup(&stack));
    QCOMPARE(stack.count(), 2);
    // Cancelling the sheet's group would have to leave the earlier change alone.
    stack.undo();
    QCOMPARE(v.value, 1);
}

void TestUndo::untouchedGroupLeavesNoStep_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("end") << false;
    QTest::newRow("end and undo (cancel)") << true;
}

void TestUndo::untouchedGroupLeavesNoStep()
{
    QFETCH(bool, cancel);
    QUndoStack stack;
    Value v { &stack, "v" };
    v.set(5); // the user's previous action
    finishEvent();
    QCOMPARE(stack.count(), 1);

    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Sheet"));
    finishEvent();
    const bool answered
        = cancel ? KTUndoManagerHelper::endAndUndoUndoGroup(&stack) : KTUndoManagerHelper::endUndoGroup(&stack);
    // False means the group recorded nothing. Cancelling must then leave the stack alone, because
    // the step on top is the earlier change from 0 to 5.
    QVERIFY(!answered);
    finishEvent();
    QCOMPARE(stack.count(), 1);
    // The index is checked as well as the count, because QUndoStack still counts a step after it
    // has been undone.
    QCOMPARE(stack.index(), 1);
    QCOMPARE(v.value, 5); // the previous action was not undone
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);

    // A group that did record is cancelled completely.
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Sheet"));
    v.set(6);
    // Splits the two changes over different events; cancelling must still take back both, 7 to 6
    // and 6 to 5.
    finishEvent();
    v.set(7);
    QVERIFY(KTUndoManagerHelper::endAndUndoUndoGroup(&stack));
    QCOMPARE(v.value, 5);
    QCOMPARE(stack.index(), 1);
}

void TestUndo::cancellingANestedGroupRevertsOnlyIt()
{
    QUndoStack stack;
    Value v { &stack, "v" }, w { &stack, "w" };
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Outer"));
    v.set(1);
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Inner"));
    w.set(2);
    finishEvent();
    // Both named groups count, while the change to w adds no level of its own.
    QCOMPARE(ECUndo::groupingLevel(&stack), 2);
    // Acts on the innermost group only, so w returns to 0 while v keeps the change made in the
    // outer group.
    QVERIFY(KTUndoManagerHelper::endAndUndoUndoGroup(&stack));
    QCOMPARE(w.value, 0);
    QCOMPARE(v.value, 1);
    QVERIFY(KTUndoManagerHelper::endUndoGroup(&stack));
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(v.value, 0);
    stack.redo();
    QCOMPARE(v.value, 1);
    QCOMPARE(w.value, 0); // the cancelled change does not come back
}

void TestUndo::typingMerges_data()
{
    // One merge key per keystroke; an empty string stands for a change without a key.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("steps");
    QTest::newRow("one field") << QStringList { "name", "name", "name" } << 1;
    // Only neighbouring changes with the same key merge, so this gives one step for each field.
    QTest::newRow("two fields") << QStringList { "name", "name", "title", "title" } << 2;
    // The unkeyed change in the middle separates two changes that share a key, hence three steps.
    QTest::newRow("interrupted") << QStringList { "name", "", "name" } << 3;
    QTest::newRow("unkeyed never merge") << QStringList { "", "", "" } << 3;
}

void TestUndo::typingMerges()
{
    QFETCH(QStringList, keys);
    QFETCH(int, steps);
    QUndoStack stack;
    Value v { &stack, "v" };
    int typed = 0;
    for (const QString& key : keys) {
        v.set(++typed, key); // one keystroke per event
        finishEvent();
    }
    QCOMPARE(stack.count(), steps);
    // A merged step must keep the oldest undo value and the newest redo value: for "one field" a
    // single undo goes from 3 to 0 and a single redo from 0 to 3.
    while (stack.canUndo())
        stack.undo();
    QCOMPARE(v.value, 0);
    while (stack.canRedo())
        stack.redo();
    QCOMPARE(v.value, typed);
}

void TestUndo::typingNeverMergesIntoANamedGroup()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Rename"));
    v.set(1, QStringLiteral("userName"));
    KTUndoManagerHelper::endUndoGroup(&stack);
    // Same key as the change inside the closed group, yet it must start a new step; merging would
    // make the undo below return to 0 instead of 1.
    v.set(2, QStringLiteral("userName"));
    finishEvent();
    QCOMPARE(stack.count(), 2);
    stack.undo();
    QCOMPARE(v.value, 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Rename"));
}

void TestUndo::guardClosesOnEveryExit()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    auto earlyReturn = [&](bool bail) {
        KTUndoGroupGuard guard(&stack, QStringLiteral("Early"));
        v.set(1);
        if (bail)
            return;
        v.set(2);
    };
    // The guard's destructor ends the group on return. The change made before the return is kept
    // as a step, not reverted.
    earlyReturn(true);
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Early"));

    try {
        KTUndoGroupGuard guard(&stack, QStringLiteral("Throws"));
        v.set(3);
        // Unwinding destroys the guard before the handler runs, so the group is closed by the time
        // of the checks. As with the early return, the change stays recorded.
        throw std::runtime_error("failed half way");
    } catch (const std::exception&) {
    }
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.undoText(), QStringLiteral("Throws"));

    // Lives until the end of the function, so its destructor runs after the two explicit end()
    // calls.
    KTUndoGroupGuard guard(&stack, QStringLiteral("Nothing"));
    QVERIFY(!guard.end());
    QVERIFY(!guard.end()); // ending twice closes nothing else
    QCOMPARE(ECUndo::groupingLevel(&stack), 0);
    QCOMPARE(stack.count(), 2);
}

void TestUndo::endWithWrongLabelKeepsGroupOpen()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    KTUndoManagerHelper::beginUndoGroupInUndoManager(&stack, QStringLiteral("Layers Table Text Field"));
    v.set(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not ending undo group"));
    QVERIFY(!KTUndoManagerHelper::endUndoGroup(&stack, QStringLiteral("Edit Gradient Tools Mode")));
    // A label mismatch changes nothing, which lets the call with the right label still close the
    // group and keep its change.
    QCOMPARE(ECUndo::groupingLevel(&stack), 1);
    QVERIFY(KTUndoManagerHelper::endUndoGroupInUndoManager(&stack, QStringLiteral("Layers Table Text Field")));
    QCOMPARE(stack.count(), 1);
    // The group is gone by now, so even the right label gets a warning and false.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no group is open"));
    QVERIFY(!KTUndoManagerHelper::endUndoGroup(&stack, QStringLiteral("Layers Table Text Field")));
}

void TestUndo::undoAndRedoAreNotRecorded()
{
    QUndoStack stack;
    bool sawUndoing = false, sawRedoing = false;
    int value = 0;
    ECUndo::record(
        &stack, QStringLiteral("Set"),
        [&] {
            // Requires one state and excludes the other, so a helper that reported both during
            // either operation would fail.
            sawUndoing = ECUndo::isUndoing(&stack) && !ECUndo::isRedoing(&stack);
            value = 0;
            // A setter that records during undo must not add a step.
            ECUndo::record(
                &stack, QStringLiteral("Echo"), [] {}, [] {});
        },
        [&] {
            sawRedoing = ECUndo::isRedoing(&stack) && !ECUndo::isUndoing(&stack);
            value = 1;
            ECUndo::record(
                &stack, QStringLiteral("Echo"), [] {}, [] {});
        });
    value = 1;
    finishEvent();
    QCOMPARE(stack.count(), 1);
    stack.undo();
    stack.redo();
    // An "Echo" change recorded by mistake would wait in an event group and show up in the count
    // only after this.
    finishEvent();
    QVERIFY(sawUndoing);
    QVERIFY(sawRedoing);
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.index(), 1);
    QVERIFY(!ECUndo::isUndoing(&stack));
    QVERIFY(!ECUndo::isRedoing(&stack));
}

void TestUndo::registrationCanBeDisabled()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    ECUndo::disableRegistration(&stack);
    QVERIFY(!ECUndo::isRecording(&stack));
    // Changes the value without a step. The next set() therefore captures 1 as its old value, and
    // undoing it gives 1, not 0.
    v.set(1);
    ECUndo::enableRegistration(&stack);
    v.set(2);
    finishEvent();
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(v.value, 1);
    // Without a stack nothing is recorded and nothing breaks.
    Value scratch { nullptr, "scratch" };
    scratch.set(4);
    QCOMPARE(ECUndo::groupingLevel(nullptr), 0);
}

void TestUndo::undoInTheSameEventTakesBackTheLatestChange()
{
    QUndoStack stack;
    Value v { &stack, "v" };
    v.set(1);
    finishEvent();
    v.set(2); // still in its event group when the user presses undo
    QVERIFY(ECUndo::canUndo(&stack));
    QVERIFY(!ECUndo::canRedo(&stack));
    // The open event group has to become a step before the undo. Otherwise the step on top would
    // be the change from 0 to 1, and v would end at 0.
    QVERIFY(ECUndo::undo(&stack));
    QCOMPARE(v.value, 1);
    QVERIFY(ECUndo::canRedo(&stack));
    QVERIFY(ECUndo::redo(&stack));
    QCOMPARE(v.value, 2);
    // The event that would have closed the group now finds it already closed, and must neither add
    // a step nor drop one.
    finishEvent();
    QCOMPARE(stack.count(), 2);

    // Inside a named group there is nothing to undo yet.
    KTUndoManagerHelper::beginUndoGroup(&stack, QStringLiteral("Sheet"));
    v.set(3);
    // Earlier steps exist on the stack, but they cannot be undone while a named group is open.
    QVERIFY(!ECUndo::canUndo(&stack));
    QVERIFY(!ECUndo::undo(&stack));
    QCOMPARE(v.value, 3);
    KTUndoManagerHelper::endUndoGroup(&stack);
    // Works without finishEvent(), because ending the outermost named group puts its step on the
    // stack at once.
    QVERIFY(ECUndo::undo(&stack));
    QCOMPARE(v.value, 2);
    QVERIFY(!ECUndo::canUndo(nullptr));
}

// Creates the application object that processEvents() and the implicit event grouping rely on.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
