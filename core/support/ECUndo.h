// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>

// One recorded change. The change has already been made when it is recorded, so the first
// redo (when the step is pushed) is skipped; later redo/undo replay it.
class ECUndoStep {
public:
    virtual ~ECUndoStep() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Called once every step of its group has been done, undone or redone: the model is then
    // as this step's side of the history leaves it (a later step of the same group may have
    // changed what an earlier one did).
    virtual void settled() { }
    // Called on every step of its group before any of them is undone or redone.
    virtual void willReplay() { }
    QString text;
    // Consecutive steps with the same non-empty key merge into one (typing into one field).
    QString mergeKey;
};

// Records the core's changes on a document's QUndoStack. Every change made while handling
// one event forms one step: the first change opens an implicit group that closes when
// control returns to the event loop. Inside an open named group the implicit grouping nests
// and never closes it. Empty groups leave no step.
class ECUndo {
public:
    // Records a step; without a stack (scratch containers) or while undoing/redoing, or while
    // registration is disabled, the step is dropped.
    static void record(QUndoStack* stack, std::unique_ptr<ECUndoStep> step);
    static void record(QUndoStack* stack, const QString& text, std::function<void()> undo, std::function<void()> redo,
                       const QString& mergeKey = {});

    // Whether a change made now would be recorded.
    static bool isRecording(QUndoStack* stack);
    static bool isUndoing(QUndoStack* stack);
    static bool isRedoing(QUndoStack* stack);
    // Open named groups plus the implicit one, if open.
    static int groupingLevel(QUndoStack* stack);

    static void beginGroup(QUndoStack* stack, const QString& name);
    // The Edit menu's text for a group of that name.
    static QString textForGroupName(const QString& name);
    // Closes the innermost named group; answers whether it recorded anything.
    static bool endGroup(QUndoStack* stack);
    // Closes the innermost named group only when it carries this name (logged otherwise).
    static bool endGroup(QUndoStack* stack, const QString& name);
    // Closes the innermost named group and reverts what it recorded (nothing when it
    // recorded nothing). Answers whether anything was undone.
    static bool endGroupAndUndo(QUndoStack* stack);
    // The same, but the reverted changes never reach the stack: nothing becomes redoable
    // and the steps the user could undo or redo before the group are kept as they were.
    static bool endGroupAndDiscard(QUndoStack* stack);
    // Closes the implicit event group now (before save, in tests).
    static void closeImplicitGroup(QUndoStack* stack);

    // Undo and redo as the user asks for them: a still open event group is closed first, so
    // undo takes back the latest change rather than the step before it. Refused (false)
    // while a named group is open.
    static bool undo(QUndoStack* stack);
    static bool redo(QUndoStack* stack);
    static bool canUndo(QUndoStack* stack);
    static bool canRedo(QUndoStack* stack);

    static void disableRegistration(QUndoStack* stack);
    static void enableRegistration(QUndoStack* stack);
};

// Named undo groups for the application: it records no steps itself, it only opens and
// closes groups around the core's changes.
class KTUndoManagerHelper {
public:
    static void beginUndoGroup(QUndoStack* stack, const QString& name);
    // Answers whether the group recorded anything.
    static bool endUndoGroup(QUndoStack* stack);
    // Closes the group only when the innermost open group carries this label.
    static bool endUndoGroup(QUndoStack* stack, const QString& name);
    // Ends the group and undoes it, but only when it recorded something, so that cancelling
    // an untouched group never undoes the previous action. Answers whether it undid.
    static bool endAndUndoUndoGroup(QUndoStack* stack);
    // The same, and the reverted group leaves no redo step, so that a cancelled sheet leaves
    // the stack as it was before the sheet opened.
    static bool endAndDiscardUndoGroup(QUndoStack* stack);

    // The same under the names the interface code uses.
    static void beginUndoGroupInUndoManager(QUndoStack* stack, const QString& withContextLabel)
    {
        beginUndoGroup(stack, withContextLabel);
    }
    static bool endUndoGroupInUndoManager(QUndoStack* stack, const QString& withContextLabel)
    {
        return endUndoGroup(stack, withContextLabel);
    }
};

// Keeps a named group open for a scope, closing it on every exit path.
class KTUndoGroupGuard {
public:
    KTUndoGroupGuard(QUndoStack* stack, const QString& name);
    ~KTUndoGroupGuard();
    // Ends early; answers whether the group recorded anything.
    bool end();
    KTUndoGroupGuard(const KTUndoGroupGuard&) = delete;
    KTUndoGroupGuard& operator=(const KTUndoGroupGuard&) = delete;

private:
    QUndoStack* m_stack;
    bool m_open = true;
    bool m_recorded = false;
};
