// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentTestEnvironment.h"
#include "TextDocument.h"

#include "platform/toolkit/ActionResponder.h"
#include "platform/toolkit/ResponderChain.h"
#include "platform/toolkit/WindowUpdateTimer.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A canvas-like view: it deletes and copies its selection.
class SelectionView : public QWidget, public ActionResponder {
public:
    // StrongFocus lets the view take the keyboard focus by Tab and by click, like the text field
    // beside it.
    SelectionView() { setFocusPolicy(Qt::StrongFocus); }
    // Stands for the size of a selection. The tests set it directly, without any notice to the
    // chain, so a changed value is seen only when validateAction() is asked again.
    int selected = 0;
    QStringList performed;

    // Says whether the view handles an action at all, while validateAction() says whether it can
    // do so now. Names refused here, such as undo, are left to a later responder.
    bool respondsToAction(const QString& name) const override
    {
        return name == QLatin1String("delete") || name == QLatin1String("copy");
    }
    bool validateAction(const QString&, QAction*) override { return selected > 0; }
    bool performAction(const QString& name, QObject*) override
    {
        performed << name;
        return true;
    }
};

// A document window as the application builds it: a menu bar, a text field and a view.
struct Window {
    // Order matters: the standard actions are added before the menu asks the chain for them by
    // name, and the menu is filled before the menu bar is watched. Adding the window to the
    // document links the two, so the chain can reach the document from the window.
    explicit Window(Document* document)
    {
        window = new QMainWindow();
        auto* central = new QWidget(window);
        auto* layout = new QVBoxLayout(central);
        field = new QLineEdit(central);
        view = new SelectionView();
        layout->addWidget(field);
        layout->addWidget(view);
        window->setCentralWidget(central);
        chain = new ResponderChain(window);
        chain->addStandardEditActions();
        editMenu = window->menuBar()->addMenu(QStringLiteral("Edit"));
        for (const QString& name : ResponderChain::standardEditActionNames())
            editMenu->addAction(chain->action(name));
        chain->watchMenuBar(window->menuBar());
        document->addWindow(window);
        document->showWindows();
    }
    // Plain pointers that this struct never deletes. The field, the view, the chain and the menu
    // sit below the window in its object tree and go when the window goes.
    QMainWindow* window = nullptr;
    QLineEdit* field = nullptr;
    SelectionView* view = nullptr;
    ResponderChain* chain = nullptr;
    QMenu* editMenu = nullptr;
};
} // namespace

// Each test puts a TextDocument under the environment's controller and wraps it in a Window.
// Actions are then tried from the focused widget outwards: first the field or the view, then the
// document, and the controller last.
class TestResponderChain : public QObject {
    Q_OBJECT
private slots:
    void undoGoesToTheFocusedFieldFirst()
    {
        DocumentTestEnvironment env;
        auto* document = new TextDocument();
        env.controller()->addDocument(document);
        document->setText(QStringLiteral("drawing"));
        Window w(document);
        // Typed keys and focus checks depend on the window being active, and window systems
        // activate it some time after show().
        QVERIFY(QTest::qWaitForWindowActive(w.window));

        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("abc"));
        QCOMPARE(w.chain->targetForAction(QStringLiteral("undo")), w.field);
        QVERIFY(w.chain->perform(QStringLiteral("undo")));
        // One undo removes all of "abc", because the line edit joins characters typed in a row
        // into a single step.
        QCOMPARE(w.field->text(), QString());
        QCOMPARE(document->text(), QStringLiteral("drawing"));

        // The field has nothing left to undo: the document's history answers.
        QCOMPARE(w.chain->targetForAction(QStringLiteral("undo")), document);
        QVERIFY(w.chain->perform(QStringLiteral("undo")));
        QCOMPARE(document->text(), QString());
        // Both histories are used up, so no responder takes the action and perform() reports
        // false.
        QVERIFY(!w.chain->perform(QStringLiteral("undo")));

        // The keys follow the same road.
        document->undoStack()->redo();
        QTest::keyClicks(w.field, QStringLiteral("xy"));
        QTest::keyClick(w.field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.field->text(), QString());
        QCOMPARE(document->text(), QStringLiteral("drawing"));
        // The field still has the focus but is empty of undo steps after the first Ctrl+Z, so the
        // same key now reaches the document.
        QTest::keyClick(w.field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(document->text(), QString());
        QCOMPARE(w.field->text(), QString());

        // With focus elsewhere the document undoes and redoes.
        w.view->setFocus();
        QCOMPARE(w.chain->targetForAction(QStringLiteral("redo")), document);
        const QList<QKeySequence> redoKeys = w.chain->action(QStringLiteral("redo"))->shortcuts();
        QVERIFY(redoKeys.contains(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z)));
        // The first shortcut in the list can differ between platforms, so the test presses
        // whichever one the action has.
        QTest::keySequence(w.view, redoKeys.first());
        QCOMPARE(document->text(), QStringLiteral("drawing"));
    }

    void validationDisablesActions()
    {
        DocumentTestEnvironment env;
        auto* document = new TextDocument();
        env.controller()->addDocument(document);
        Window w(document);
        w.view->setFocus();
        QAction* undo = w.chain->action(QStringLiteral("undo"));
        QAction* copy = w.chain->action(QStringLiteral("copy"));
        QAction* paste = w.chain->action(QStringLiteral("paste"));

        // Emitting the signal by hand runs the validation that opening the menu would cause,
        // without a popup on screen.
        emit w.editMenu->aboutToShow();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!copy->isEnabled());
        QVERIFY(!paste->isEnabled()); // nobody in this window pastes

        document->setText(QStringLiteral("one"));
        w.view->selected = 1;
        emit w.editMenu->aboutToShow();
        QVERIFY(undo->isEnabled());
        // Validation also rewrites the text of the action, adding the name of the step that would
        // be undone.
        QCOMPARE(undo->text(), QStringLiteral("Undo Typing"));
        QVERIFY(copy->isEnabled());

        // A disabled action does nothing even when called directly.
        w.view->selected = 0;
        QVERIFY(!w.chain->perform(QStringLiteral("copy")));
        QVERIFY(w.view->performed.isEmpty());

        // Document commands are found by their slot's name.
        QAction* nudge = w.chain->addAction(QStringLiteral("nudge"), QStringLiteral("Nudge"));
        // The view does not respond to "nudge", so the request passes to the document, whose slot
        // has that name. Triggering the action then raises its counter to 1.
        QVERIFY(w.chain->validate(nudge));
        nudge->trigger();
        QCOMPARE(document->nudges, 1);
        QAction* unknown = w.chain->addAction(QStringLiteral("noSuchCommand"), QStringLiteral("?"));
        QVERIFY(!w.chain->validate(unknown));
        // The controller ends the chain.
        QCOMPARE(w.chain->targetForAction(QStringLiteral("newDocument")), env.controller());
    }

    void deleteKeyObeysValidation()
    {
        DocumentTestEnvironment env;
        auto* document = new TextDocument();
        env.controller()->addDocument(document);
        Window w(document);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        QAction* del = w.chain->action(QStringLiteral("delete"));

        w.view->setFocus();
        // The action claims to be enabled while nothing is selected. The key press must validate
        // first, so nothing is deleted and the action ends up disabled.
        del->setEnabled(true); // stale from an earlier validation
        QTest::keyClick(w.view, Qt::Key_Delete);
        QVERIFY(w.view->performed.isEmpty());
        QVERIFY(!del->isEnabled());

        // The opposite case: the action is still disabled from the last key press, yet the key has
        // to work again now that two items are selected.
        w.view->selected = 2; // the selection changed since the last validation
        QTest::keyClick(w.view, Qt::Key_Delete);
        QCOMPARE(w.view->performed, QStringList { QStringLiteral("delete") });

        // In the text field the key edits the text, not the view's selection.
        w.field->setFocus();
        w.field->setText(QStringLiteral("abc"));
        w.field->setCursorPosition(0);
        QTest::keyClick(w.field, Qt::Key_Delete);
        QCOMPARE(w.field->text(), QStringLiteral("bc"));
        // Still one entry, the one from the view's own deletion, so the key pressed in the field
        // did not reach the view.
        QCOMPARE(w.view->performed.size(), 1);
        w.field->selectAll();
        QVERIFY(w.chain->perform(QStringLiteral("delete")));
        QCOMPARE(w.field->text(), QString());
    }

    void updateTimerCoalescesAndValidatesFirst()
    {
        DocumentTestEnvironment env;
        auto* document = new TextDocument();
        env.controller()->addDocument(document);
        Window w(document);
        QVERIFY(QTest::qWaitForWindowActive(w.window));
        auto* timer = new WindowUpdateTimer(w.window);
        // Slots run in the order they were connected, so the chain validates before the lambda
        // below records "validate".
        connect(timer, &WindowUpdateTimer::validationRequested, w.chain, &ResponderChain::validateAll);
        QStringList order;
        connect(timer, &WindowUpdateTimer::validationRequested, this, [&] { order << QStringLiteral("validate"); });
        connect(timer, &WindowUpdateTimer::updateRequested, this, [&] { order << QStringLiteral("update"); });
        timer->watchUndoStack(document->undoStack());
        // Building and showing the window may already have scheduled an update. It has to run out
        // before the record is cleared, or it would be counted with the ones under test.
        QTRY_VERIFY(!timer->isUpdatePending());
        order.clear();

        w.view->setFocus();
        QVERIFY(!w.chain->action(QStringLiteral("undo"))->isEnabled());
        // Two changes of the undo stack and one direct request fall into the same wait and must
        // give a single validation followed by a single update.
        document->setText(QStringLiteral("a"));
        document->setText(QStringLiteral("ab"));
        timer->scheduleUpdate();
        QVERIFY(timer->isUpdatePending());
        QTRY_VERIFY(!timer->isUpdatePending());
        QCOMPARE(order, (QStringList { QStringLiteral("validate"), QStringLiteral("update") }));
        QVERIFY(w.chain->action(QStringLiteral("undo"))->isEnabled());

        QTest::keyClick(w.view, Qt::Key_A);
        QVERIFY(timer->isUpdatePending());
        // updateNow() runs the waiting update at once and clears the pending flag, so the mouse
        // click that follows is tested from a clean start.
        timer->updateNow();
        QVERIFY(!timer->isUpdatePending());
        QTest::mouseClick(w.view, Qt::LeftButton);
        QVERIFY(timer->isUpdatePending());
        timer->updateNow();

        // Events of another window are not this window's business.
        QWidget other;
        other.show();
        QTest::keyClick(&other, Qt::Key_A);
        QVERIFY(!timer->isUpdatePending());
    }
};

// Focus, shortcuts and menus need a widget application, which QTEST_MAIN creates before it runs
// the tests.
QTEST_MAIN(TestResponderChain)
#include "tst_responderchain.moc"
