// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ResponderChain.h"

#include "platform/toolkit/ActionResponder.h"
#include "platform/toolkit/Document.h"
#include "platform/toolkit/DocumentController.h"
#include "platform/toolkit/StandardKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// Decides, each time it is asked, who takes a named action, and keeps the enabled state of the
// matching QActions in step with that. resolve() works out the target afresh from the current
// focus and document; validation, perform() and the shortcut filter all go through it, so menus
// and keys reach the same answer. Qt's text widgets are handled by the free functions here, which
// pair a check with the matching edit. The action's name travels on the QAction as a dynamic
// property, which links a triggered item back to its route.
const char* const kActionNameProperty = "_responderActionName";

// Routing compares these strings exactly, so a responder that wants to answer an editing action
// has to use the same spelling.
const QString kUndo = QStringLiteral("undo");
const QString kRedo = QStringLiteral("redo");
const QString kCut = QStringLiteral("cut");
const QString kCopy = QStringLiteral("copy");
const QString kPaste = QStringLiteral("paste");
const QString kSelectAll = QStringLiteral("selectAll");
const QString kDelete = QStringLiteral("delete");

bool clipboardHasText()
{
    // The clipboard may have no data object at all, hence the null check.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// The line edit inside spin boxes and editable combo boxes edits for them.
QLineEdit* lineEditOf(QWidget* widget)
{
    if (auto* lineEdit = qobject_cast<QLineEdit*>(widget))
        return lineEdit;
    // A spin box's lineEdit() is protected, so the editor is looked up as a child.
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(widget))
        return spinBox->findChild<QLineEdit*>();
    // A combo box that only offers a list has no text to edit and does not count as a text widget.
    if (auto* comboBox = qobject_cast<QComboBox*>(widget))
        return comboBox->isEditable() ? comboBox->lineEdit() : nullptr;
    return nullptr;
}

bool isTextWidget(QWidget* widget)
{
    return lineEditOf(widget) || qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
}

// Text widgets take the editing actions; undo and redo only while they have something to
// undo or redo, so that otherwise the document's history answers.
bool textHandles(QWidget* widget, const QString& name)
{
    // False here lets resolve() look further along the chain. With an empty undo history in a
    // focused line edit, undo goes on to the responders around it and then to the document.
    if (name == kUndo || name == kRedo) {
        const bool undo = name == kUndo;
        if (QLineEdit* lineEdit = lineEditOf(widget))
            return !lineEdit->isReadOnly() && (undo ? lineEdit->isUndoAvailable() : lineEdit->isRedoAvailable());
        if (auto* edit = qobject_cast<QTextEdit*>(widget))
            return !edit->isReadOnly()
                && (undo ? edit->document()->isUndoAvailable() : edit->document()->isRedoAvailable());
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            return !edit->isReadOnly()
                && (undo ? edit->document()->isUndoAvailable() : edit->document()->isRedoAvailable());
        return false;
    }
    // These are claimed whatever the widget's state. Copy in a text field without a selection is
    // therefore disabled by textValidate() and does not fall through to copy something in the
    // document.
    return (name == kCut || name == kCopy || name == kPaste || name == kSelectAll || name == kDelete)
        && isTextWidget(widget);
}

// A template because QTextEdit and QPlainTextEdit share these method names but no common base
// class that declares them.
template <typename Edit> bool validateTextEdit(Edit* edit, const QString& name)
{
    const bool hasSelection = edit->textCursor().hasSelection();
    const bool editable = !edit->isReadOnly();
    if (name == kUndo)
        return editable && edit->document()->isUndoAvailable();
    if (name == kRedo)
        return editable && edit->document()->isRedoAvailable();
    if (name == kCut || name == kDelete)
        return editable && hasSelection;
    if (name == kCopy)
        return hasSelection;
    if (name == kPaste)
        return editable && edit->canPaste();
    if (name == kSelectAll)
        return !edit->document()->isEmpty();
    return false;
}

template <typename Edit> void performTextEdit(Edit* edit, const QString& name)
{
    if (name == kUndo)
        edit->undo();
    else if (name == kRedo)
        edit->redo();
    else if (name == kCut)
        edit->cut();
    else if (name == kCopy)
        edit->copy();
    else if (name == kPaste)
        edit->paste();
    else if (name == kSelectAll)
        edit->selectAll();
    else if (name == kDelete) {
        // textCursor() returns a copy. Removing through it edits the document, and setting it back
        // puts the visible cursor where the removed text was.
        QTextCursor cursor = edit->textCursor();
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    }
}

bool textValidate(QWidget* widget, const QString& name)
{
    if (QLineEdit* lineEdit = lineEditOf(widget)) {
        const bool editable = !lineEdit->isReadOnly();
        // With any echo mode but Normal, such as a password field, the text must not reach the
        // clipboard, so cut and copy are refused. Delete stays possible because it copies nothing.
        const bool visible = lineEdit->echoMode() == QLineEdit::Normal;
        if (name == kUndo)
            return editable && lineEdit->isUndoAvailable();
        if (name == kRedo)
            return editable && lineEdit->isRedoAvailable();
        if (name == kCut)
            return editable && visible && lineEdit->hasSelectedText();
        if (name == kCopy)
            return visible && lineEdit->hasSelectedText();
        if (name == kPaste)
            return editable && clipboardHasText();
        if (name == kSelectAll)
            return !lineEdit->text().isEmpty();
        if (name == kDelete)
            return editable && lineEdit->hasSelectedText();
        return false;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        return validateTextEdit(edit, name);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return validateTextEdit(edit, name);
    return false;
}

// Call only after textValidate() has agreed. For delete this matters: QLineEdit::del() without a
// selection removes the character to the right of the cursor.
void textPerform(QWidget* widget, const QString& name)
{
    if (QLineEdit* lineEdit = lineEditOf(widget)) {
        if (name == kUndo)
            lineEdit->undo();
        else if (name == kRedo)
            lineEdit->redo();
        else if (name == kCut)
            lineEdit->cut();
        else if (name == kCopy)
            lineEdit->copy();
        else if (name == kPaste)
            lineEdit->paste();
        else if (name == kSelectAll)
            lineEdit->selectAll();
        else if (name == kDelete)
            lineEdit->del();
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        performTextEdit(edit, name);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        performTextEdit(edit, name);
    }
}
} // namespace

// The outcome of one lookup. Either textWidget or responder is set, or neither when nobody takes
// the action; object is the same target as a QObject. The pointers are raw and meant for immediate
// use, since focus and documents can change before the next call.
struct ResponderChain::Route {
    QWidget* textWidget = nullptr;
    ActionResponder* responder = nullptr;
    QObject* object = nullptr;
};

ResponderChain::ResponderChain(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // Shortcut keys are checked before any widget sees them; see eventFilter.
    qApp->installEventFilter(this);
}

ResponderChain::~ResponderChain() = default;

void ResponderChain::setDocument(Document* document) { m_document = document; }

Document* ResponderChain::document() const
{
    // The pointer clears itself when the document is destroyed, after which the controller is
    // asked again.
    if (m_document)
        return m_document;
    auto* controller = DocumentController::sharedDocumentController();
    return controller ? controller->documentForWindow(m_window) : nullptr;
}

QAction* ResponderChain::addAction(const QString& actionName, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    addAction(action, actionName);
    return action;
}

QAction* ResponderChain::addAction(const QString& actionName, const QString& text, QKeySequence::StandardKey key)
{
    auto* action = new QAction(text, this);
    action->setShortcuts(StandardKeys::bindings(key));
    addAction(action, actionName);
    return action;
}

void ResponderChain::addAction(QAction* action, const QString& actionName)
{
    if (!action)
        return;
    // Registering the same pair again would add a second connection, and a single trigger would
    // then perform the action twice.
    if (m_actions.contains(actionName, action))
        return;
    action->setProperty(kActionNameProperty, actionName);
    m_actions.insert(actionName, action);
    if (m_window)
        m_window->addAction(action);
    // The name is read from the action when it fires. The connection ends with either the action
    // or the chain.
    connect(action, &QAction::triggered, this, [this, action] { perform(ResponderChain::actionName(action), action); });
}

// For a name inserted several times, value() gives the most recent entry, or null for an unknown
// name.
QAction* ResponderChain::action(const QString& actionName) const { return m_actions.value(actionName); }

QList<QAction*> ResponderChain::actions(const QString& actionName) const
{
    QList<QAction*> result;
    // values() lists the latest entry first, so prepending restores the order of adding: A then B
    // is stored as B, A and returned as A, B. Actions deleted since then are skipped.
    for (const QPointer<QAction>& action : m_actions.values(actionName))
        if (action)
            result.prepend(action);
    return result;
}

QString ResponderChain::actionName(const QAction* action)
{
    return action ? action->property(kActionNameProperty).toString() : QString();
}

QStringList ResponderChain::standardEditActionNames()
{
    return { kUndo, kRedo, kCut, kCopy, kPaste, kSelectAll, kDelete };
}

void ResponderChain::addStandardEditActions()
{
    addAction(kUndo, tr("Undo"), QKeySequence::Undo);
    addAction(kRedo, tr("Redo"), QKeySequence::Redo);
    addAction(kCut, tr("Cut"), QKeySequence::Cut);
    addAction(kCopy, tr("Copy"), QKeySequence::Copy);
    addAction(kPaste, tr("Paste"), QKeySequence::Paste);
    addAction(kSelectAll, tr("Select All"), QKeySequence::SelectAll);
    addAction(kDelete, tr("Delete"), QKeySequence::Delete);
}

// Submenus are connected when their parent is about to show, which is before they can open
// themselves. That way submenus added after this call are picked up too.
void ResponderChain::watchMenu(QMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* item : menu->actions()) {
            if (QMenu* submenu = item->menu()) {
                // The parent can show many times; the mark keeps each showing from connecting the
                // submenu again.
                if (!submenu->property("_responderWatched").toBool()) {
                    submenu->setProperty("_responderWatched", true);
                    watchMenu(submenu);
                }
            } else if (m_actions.contains(actionName(item), item)) {
                // Items not registered with this chain are left alone, so their enabled state
                // remains their owner's business.
                validate(item);
            }
        }
    });
}

void ResponderChain::watchMenuBar(QMenuBar* menuBar)
{
    if (!menuBar)
        return;
    // Covers the menus on the bar at the time of the call; entries without a menu are passed over.
    for (QAction* item : menuBar->actions())
        if (QMenu* menu = item->menu())
            watchMenu(menu);
}

// The first taker wins, even if it then refuses to validate the action: the search does not move
// on to a later one. An empty route means that nobody takes it.
ResponderChain::Route ResponderChain::resolve(const QString& name) const
{
    Route route;
    if (!m_window)
        return route;
    // This is the window's own focus child, which it remembers while another window is active, so
    // the route does not depend on the window being in front.
    QWidget* focus = m_window->focusWidget();
    if (focus && focus != m_window && !m_window->isAncestorOf(focus))
        focus = nullptr;
    if (focus && textHandles(focus, name)) {
        route.textWidget = focus;
        route.object = focus;
        return route;
    }
    // The focused widget is asked first, then its parents; without focus only the window is asked.
    // The cast finds widgets that also inherit ActionResponder, which QWidget itself does not.
    for (QWidget* widget = focus ? focus : m_window.data(); widget; widget = widget->parentWidget()) {
        auto* responder = dynamic_cast<ActionResponder*>(widget);
        if (responder && responder->respondsToAction(name)) {
            route.responder = responder;
            route.object = widget;
            return route;
        }
        // Stops at this window. A dialog can have another window as its parent, and that window's
        // responders are not part of this route.
        if (widget == m_window)
            break;
    }
    if (Document* document = this->document()) {
        if (document->respondsToAction(name)) {
            route.responder = document;
            route.object = document;
            return route;
        }
    }
    // Reached when neither the widgets nor the document respond, which includes a window without a
    // document.
    if (DocumentController* controller = DocumentController::sharedDocumentController()) {
        if (controller->respondsToAction(name)) {
            route.responder = controller;
            route.object = controller;
        }
    }
    return route;
}

QObject* ResponderChain::targetForAction(const QString& actionName) const { return resolve(actionName).object; }

// An action without a taker is invalid, so its items are disabled.
bool ResponderChain::validateActionNamed(const QString& actionName, QAction* item) const
{
    const Route route = resolve(actionName);
    if (route.textWidget)
        return textValidate(route.textWidget, actionName);
    return route.responder && route.responder->validateAction(actionName, item);
}

bool ResponderChain::validate(QAction* action) const
{
    if (!action)
        return false;
    const bool enabled = validateActionNamed(actionName(action), action);
    action->setEnabled(enabled);
    return enabled;
}

void ResponderChain::validateAll() const
{
    // Entries whose action has been deleted stay in the hash as null pointers and are skipped.
    for (const QPointer<QAction>& action : m_actions)
        if (action)
            validate(action);
}

// Validates again at the moment of running, because the enabled state may be out of date and
// callers can come here without an action. A sender that is not a QAction is passed to validation
// as null. A responder's own result is returned; a text edit counts as run once validated.
bool ResponderChain::perform(const QString& actionName, QObject* sender)
{
    const Route route = resolve(actionName);
    if (route.textWidget) {
        if (!textValidate(route.textWidget, actionName))
            return false;
        textPerform(route.textWidget, actionName);
        return true;
    }
    if (!route.responder || !route.responder->validateAction(actionName, qobject_cast<QAction*>(sender)))
        return false;
    return route.responder->performAction(actionName, sender);
}

// Qt sends ShortcutOverride to the focused widget before it tries shortcuts, which leaves a moment
// to bring the action up to date. The filter sits on the application and sees events for all
// windows, so it drops everything but that event type first.
bool ResponderChain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_window || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* focus = m_window->focusWidget();
    // Only the first delivery, to the focused widget (or the window without one), counts.
    if (receiver != (focus ? focus : m_window.data()) || receiver->window() != m_window)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Holds the key with its modifiers as a single step, so only shortcuts made of one key
    // combination can match it.
    const QKeySequence pressed(keyEvent->keyCombination());
    for (const QPointer<QAction>& action : std::as_const(m_actions)) {
        if (!action || !action->shortcuts().contains(pressed))
            continue;
        const QString name = actionName(action);
        const Route route = resolve(name);
        if (route.textWidget)
            return false; // the text widget takes its own key, with its own rules
        // A disabled action does not fire its shortcut, so a stale state has to be corrected
        // before Qt looks for one. For undo in a line edit with no history, the route leads past
        // the widget to, say, the document; its answer sets the state, and the line edit does not
        // see this event.
        validate(action);
        // A text widget would claim the key although it has nothing to do with it (undo
        // with an empty history): keep it from the widget so the action can take it.
        if (focus && isTextWidget(focus))
            return true;
        // Other widgets get the event as usual and may still claim the key for themselves.
        return false;
    }
    return false;
}
