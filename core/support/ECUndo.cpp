// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECUndo.h"

#include "core/support/ECLogging.h"
#include "platform/foundation/StringTables.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Records changes as undo steps and bundles them into commands on a QUndoStack. A step joins the
// innermost open group, or an implicit one that a zero timer closes once control is back in the
// event loop. Closing the outermost group pushes its steps as one GroupCommand, while a nested
// group hands them outward. UndoState, a child of the stack, holds the open groups and the flags
// that decide whether record accepts a step. ECUndo's undo and redo close the implicit group
// before they move the stack.
class GroupCommand;

// A group that has not reached the stack yet. implicit marks the one record opens by itself: it
// alone may merge with later commands, and the explicit ending calls refuse to touch it.
struct OpenGroup {
    QString name;
    bool implicit = false;
    std::vector<std::unique_ptr<ECUndoStep>> steps;
};

// Per-stack bookkeeping, a child of the stack so it dies with it.
class UndoState : public QObject {
public:
    explicit UndoState(QUndoStack* stack)
        : QObject(stack)
        , stack(stack)
    {
        setObjectName(QStringLiteral("ECUndoState"));
    }
    QUndoStack* stack;
    std::vector<OpenGroup> groups; // innermost last
    // This and redoing are set while steps are replayed, so that changes made by the replay are
    // not recorded as new steps.
    bool undoing = false;
    bool redoing = false;
    // A count, not a flag, so pairs of disable and enable can nest.
    int disabled = 0;
    bool closeScheduled = false;
};

// With create false, null means that nothing had to be stored for this stack so far, and callers
// treat it as idle. Queries use that form and leave no state behind.
UndoState* stateFor(QUndoStack* stack, bool create = true)
{
    if (!stack)
        return nullptr;
    // UndoState declares no meta-object of its own, so the type alone would match any QObject
    // child; the name singles it out and must equal the one set in the constructor.
    auto* state = stack->findChild<UndoState*>(QStringLiteral("ECUndoState"), Qt::FindDirectChildrenOnly);
    if (!state && create)
        state = new UndoState(stack);
    return state;
}

// Called once a whole group has been applied, so that settled() finds the group's changes complete
// and not half done.
void settleSteps(const std::vector<std::unique_ptr<ECUndoStep>>& steps)
{
    for (const auto& step : steps)
        step->settled();
}

class GroupCommand : public QUndoCommand {
public:
    GroupCommand(UndoState* state, QString name, std::vector<std::unique_ptr<ECUndoStep>> steps, bool mergeable)
        : m_state(state)
        , m_steps(std::move(steps))
    {
        // Without a name, the first step that has a text names it (a step that only goes
        // along with another, a colour that came with an object, has none).
        QString text = ECUndo::textForGroupName(name);
        for (auto it = m_steps.begin(); name.isEmpty() && text.isEmpty() && it != m_steps.end(); ++it)
            text = (*it)->text;
        setText(text);
        // A named group is a boundary the user chose: later typing never merges into it.
        // An event's steps merge only when they all carry the same key (one keystroke may
        // write a value and something derived from it).
        // A step without a text only goes along with another and never stops a merge.
        if (mergeable && !m_steps.empty() && !m_steps.front()->mergeKey.isEmpty()) {
            const QString& key = m_steps.front()->mergeKey;
            // Two steps keyed "width" and one without a text share the key. A further step keyed
            // "height" that has a text leaves m_mergeKey empty, and the command stands alone. The
            // first step must carry the key itself.
            if (std::all_of(m_steps.begin(), m_steps.end(),
                            [&key](const auto& step) { return step->mergeKey == key || step->text.isEmpty(); }))
                m_mergeKey = key;
        }
        // Pushed when the group closes, with all its changes made.
        settleSteps(m_steps);
    }

    // QUndoStack tries a merge only when both ids are equal and not -1. The mask keeps the hash
    // from being negative, so no key yields -1; different keys may still share an id, which is why
    // mergeWith compares the keys.
    int id() const override
    {
        // Only single keyed steps merge; everything else keeps its own step.
        return m_mergeKey.isEmpty() ? -1 : int(qHash(m_mergeKey) & 0x3fffffff);
    }

    // other is the newer command, which the stack deletes after a successful merge, so its steps
    // can be moved out. Appending them keeps the list oldest first, the order undo and redo depend
    // on.
    bool mergeWith(const QUndoCommand* other) override
    {
        auto* group = dynamic_cast<const GroupCommand*>(other);
        if (!group || group->m_mergeKey != m_mergeKey || m_mergeKey.isEmpty())
            return false;
        auto* mutableGroup = const_cast<GroupCommand*>(group);
        for (auto& step : mutableGroup->m_steps)
            m_steps.push_back(std::move(step));
        mutableGroup->m_steps.clear();
        return true;
    }

    void undo() override
    {
        QPointer<UndoState> state = m_state;
        if (state)
            state->undoing = true;
        for (auto& step : m_steps)
            step->willReplay();
        // Last change first: a later step may build on an earlier one, such as moving an object
        // that the earlier step inserted.
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
            (*it)->undo();
        settleSteps(m_steps);
        if (state)
            state->undoing = false;
    }

    void redo() override
    {
        // QUndoStack::push calls redo at once, but the changes were made before they were
        // recorded; running the steps here would apply them twice.
        if (m_skipFirstRedo) {
            m_skipFirstRedo = false;
            return;
        }
        QPointer<UndoState> state = m_state;
        if (state)
            state->redoing = true;
        for (auto& step : m_steps)
            step->willReplay();
        for (auto& step : m_steps)
            step->redo();
        settleSteps(m_steps);
        if (state)
            state->redoing = false;
    }

private:
    QPointer<UndoState> m_state;
    std::vector<std::unique_ptr<ECUndoStep>> m_steps;
    QString m_mergeKey;
    bool m_skipFirstRedo = true;
};

// The step behind the callback form of record. Either function may be empty, and that direction
// then does nothing.
class LambdaStep : public ECUndoStep {
public:
    std::function<void()> undoFn;
    std::function<void()> redoFn;
    void undo() override
    {
        if (undoFn)
            undoFn();
    }
    void redo() override
    {
        if (redoFn)
            redoFn();
    }
};

// Pushes a finished group; an empty one leaves no step. Answers whether it pushed.
bool pushGroup(UndoState* state, OpenGroup group)
{
    // A push discards the stack's redo steps, so a group without changes must not cause one.
    if (group.steps.empty())
        return false;
    // The stack takes ownership and may delete the command at once after merging it into the
    // previous one, so the pointer is not kept.
    state->stack->push(new GroupCommand(state, group.name, std::move(group.steps), group.implicit));
    return true;
}

// With a named group open, or none, this only clears the timer flag, so a timer that fires after
// its group was closed by other means pushes nothing.
void closeImplicit(UndoState* state)
{
    state->closeScheduled = false;
    if (state->groups.size() == 1 && state->groups.back().implicit) {
        // The group leaves the list before the push, because the stack's signals may run code that
        // records or asks about open groups.
        OpenGroup group = std::move(state->groups.back());
        state->groups.pop_back();
        pushGroup(state, std::move(group));
    }
}

} // namespace

bool ECUndo::isRecording(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    if (!stack)
        return false;
    if (!state)
        return true;
    return !state->undoing && !state->redoing && state->disabled == 0;
}

// A refused step is simply destroyed, so callers may record without asking first, even from code
// that a replay runs.
void ECUndo::record(QUndoStack* stack, std::unique_ptr<ECUndoStep> step)
{
    if (!stack || !step || !isRecording(stack))
        return;
    UndoState* state = stateFor(stack);
    // Steps recorded in one event share this group: a handler that changes x, y and width leaves
    // one undo command, not three.
    if (state->groups.empty()) {
        state->groups.push_back(OpenGroup { QString(), true, {} });
        if (!state->closeScheduled) {
            state->closeScheduled = true;
            QPointer<UndoState> guard = state;
            // The state is the timer's context object, so the call is dropped when the stack and
            // its state are destroyed first.
            QTimer::singleShot(0, state, [guard] {
                if (guard)
                    closeImplicit(guard);
            });
        }
    }
    state->groups.back().steps.push_back(std::move(step));
}

void ECUndo::record(QUndoStack* stack, const QString& text, std::function<void()> undo, std::function<void()> redo,
                    const QString& mergeKey)
{
    auto step = std::make_unique<LambdaStep>();
    step->text = text;
    step->mergeKey = mergeKey;
    step->undoFn = std::move(undo);
    step->redoFn = std::move(redo);
    record(stack, std::move(step));
}

bool ECUndo::isUndoing(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    return state && state->undoing;
}

bool ECUndo::isRedoing(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    return state && state->redoing;
}

// Counts the implicit group too, so a level of 1 does not prove that beginGroup was called.
int ECUndo::groupingLevel(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    return state ? int(state->groups.size()) : 0;
}

QString ECUndo::textForGroupName(const QString& name)
{
    // A group's name is its identity (begin and end must match); the Edit menu shows the
    // string table's text for it where there is one.
    if (name.isEmpty())
        return name;
    const QString undoTable = QStringLiteral("Undo");
    // "Move Objects" is looked up as "_Undo_MoveObjects"; without an entry the name itself is
    // shown.
    QString key = QStringLiteral("_Undo_") + name;
    key.remove(QLatin1Char(' '));
    return StringTables::contains(key, undoTable) ? StringTables::lookup(key, undoTable) : name;
}

// Each call needs one ending call. Until the outermost named group closes, canUndo and canRedo
// answer false, so a group left open blocks both.
void ECUndo::beginGroup(QUndoStack* stack, const QString& name)
{
    UndoState* state = stateFor(stack);
    if (!state)
        return;
    // A named group never nests inside the implicit event group: the implicit one would
    // otherwise close it when the event ends.
    if (!state->groups.empty() && state->groups.back().implicit && state->groups.size() == 1)
        closeImplicit(state);
    state->groups.push_back(OpenGroup { name, false, {} });
}

// On a mismatch no group is closed. False can also mean that the group did close but held no
// steps.
bool ECUndo::endGroup(QUndoStack* stack, const QString& name)
{
    UndoState* state = stateFor(stack, false);
    if (!state || state->groups.empty() || state->groups.back().implicit) {
        qCWarning(ecCore, "Ending undo group \"%s\" but no group is open", qPrintable(name));
        return false;
    }
    if (state->groups.back().name != name) {
        qCWarning(ecCore, "Not ending undo group \"%s\": the open group is \"%s\"", qPrintable(name),
                  qPrintable(state->groups.back().name));
        return false;
    }
    return endGroup(stack);
}

bool ECUndo::endGroupAndUndo(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    if (!state || state->groups.empty() || state->groups.back().implicit)
        return false;
    if (state->groups.size() == 1) {
        // Stopping when nothing was pushed keeps undo() from taking back an older command. A
        // pushed named group has no merge key, so undo() reverts just this group, which stays
        // available for redo.
        if (!endGroup(stack))
            return false;
        stack->undo();
        return true;
    }
    // Nested: the steps never reach the stack, so revert them here and drop them.
    return endGroupAndDiscard(stack);
}

// Takes the changes back without a command, so the stack keeps its redo steps. An empty group is
// closed as well, but the answer is false.
bool ECUndo::endGroupAndDiscard(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    if (!state || state->groups.empty() || state->groups.back().implicit)
        return false;
    OpenGroup group = std::move(state->groups.back());
    state->groups.pop_back();
    if (group.steps.empty())
        return false;
    state->undoing = true;
    for (auto it = group.steps.rbegin(); it != group.steps.rend(); ++it)
        (*it)->undo();
    settleSteps(group.steps);
    state->undoing = false;
    return true;
}

bool ECUndo::endGroup(QUndoStack* stack)
{
    UndoState* state = stateFor(stack, false);
    if (!state || state->groups.empty() || state->groups.back().implicit)
        return false;
    OpenGroup group = std::move(state->groups.back());
    state->groups.pop_back();
    // Read now, because both branches below move the steps away.
    const bool recorded = !group.steps.empty();
    if (state->groups.empty()) {
        pushGroup(state, std::move(group));
    } else {
        // Nested: the outer group takes the steps.
        auto& outer = state->groups.back().steps;
        // The inner group's name is dropped; its steps follow those the outer group already holds,
        // in the order they were made.
        for (auto& step : group.steps)
            outer.push_back(std::move(step));
    }
    return recorded;
}

void ECUndo::closeImplicitGroup(QUndoStack* stack)
{
    if (UndoState* state = stateFor(stack, false))
        closeImplicit(state);
}

namespace {
// While a named group is open the stack must not move: its unpushed changes lie on top of the
// older commands, which expect the document as they left it.
bool onlyImplicitOpen(UndoState* state)
{
    return state->groups.empty() || (state->groups.size() == 1 && state->groups.back().implicit);
}
// Looking at the innermost group is enough, since the callers also require onlyImplicitOpen, which
// leaves one group at most.
bool pendingSteps(UndoState* state) { return !state->groups.empty() && !state->groups.back().steps.empty(); }
}

bool ECUndo::canUndo(QUndoStack* stack)
{
    if (!stack)
        return false;
    UndoState* state = stateFor(stack, false);
    if (!state)
        return stack->canUndo();
    // Pending steps count because undo() pushes them first: with an empty stack and one change
    // just recorded, the answer is true.
    return onlyImplicitOpen(state) && (stack->canUndo() || pendingSteps(state));
}

bool ECUndo::canRedo(QUndoStack* stack)
{
    if (!stack)
        return false;
    UndoState* state = stateFor(stack, false);
    if (!state)
        return stack->canRedo();
    // Pending changes will discard the redo steps when their group closes.
    return onlyImplicitOpen(state) && !pendingSteps(state) && stack->canRedo();
}

bool ECUndo::undo(QUndoStack* stack)
{
    if (!canUndo(stack))
        return false;
    // The timer may not have fired yet; without this, the stack would undo the command before the
    // latest change.
    if (UndoState* state = stateFor(stack, false))
        closeImplicit(state);
    stack->undo();
    return true;
}

bool ECUndo::redo(QUndoStack* stack)
{
    if (!canRedo(stack))
        return false;
    // canRedo has ruled out pending steps, so this pushes nothing that would discard the redo
    // steps.
    if (UndoState* state = stateFor(stack, false))
        closeImplicit(state);
    stack->redo();
    return true;
}

void ECUndo::disableRegistration(QUndoStack* stack)
{
    if (UndoState* state = stateFor(stack))
        ++state->disabled;
}

void ECUndo::enableRegistration(QUndoStack* stack)
{
    // A surplus call is ignored, so the count never drops below zero and a later disable still
    // takes effect.
    if (UndoState* state = stateFor(stack, false); state && state->disabled > 0)
        --state->disabled;
}

void KTUndoManagerHelper::beginUndoGroup(QUndoStack* stack, const QString& name) { ECUndo::beginGroup(stack, name); }

bool KTUndoManagerHelper::endUndoGroup(QUndoStack* stack) { return ECUndo::endGroup(stack); }

bool KTUndoManagerHelper::endUndoGroup(QUndoStack* stack, const QString& name) { return ECUndo::endGroup(stack, name); }

bool KTUndoManagerHelper::endAndUndoUndoGroup(QUndoStack* stack) { return ECUndo::endGroupAndUndo(stack); }

bool KTUndoManagerHelper::endAndDiscardUndoGroup(QUndoStack* stack) { return ECUndo::endGroupAndDiscard(stack); }

KTUndoGroupGuard::KTUndoGroupGuard(QUndoStack* stack, const QString& name)
    : m_stack(stack)
{
    ECUndo::beginGroup(stack, name);
}

// Closes the group on early returns and exceptions too, so leaving the scope cannot leave it open.
KTUndoGroupGuard::~KTUndoGroupGuard() { end(); }

bool KTUndoGroupGuard::end()
{
    // Closes the group once: after an explicit end(), the destructor's call changes nothing, and
    // repeated calls return the first answer.
    if (m_open) {
        m_open = false;
        // Ends the innermost group without checking its name, so groups opened after the guard
        // must be closed before it.
        m_recorded = ECUndo::endGroup(m_stack);
    }
    return m_recorded;
}
