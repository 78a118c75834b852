// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

class ActionResponder;
class Document;
#include <QAction>
class QMenu;
class QMenuBar;
#include <QWidget>

// The route of one document window's named actions: the focused widget first when it handles
// the action (text fields handle the editing actions themselves), then its ancestors and the
// window when they are ActionResponders, then the window's document, then the document
// controller. The responder that takes an action also validates it; validation runs when a
// watched menu is about to show, on validateAll() (the window's update timer), and when a
// shortcut key of an action is pressed, so keys obey the same rules as menus.
class ResponderChain : public QObject {
    Q_OBJECT
public:
    explicit ResponderChain(QWidget* window);
    ~ResponderChain() override;

    QWidget* window() const { return m_window; }
    // The window's document; without one set, the controller's document for the window.
    void setDocument(Document* document);
    Document* document() const;

    // An action routed by name. The chain owns actions it makes; the action is also added to
    // the window so that its shortcut works wherever focus is in the window.
    QAction* addAction(const QString& actionName, const QString& text, const QKeySequence& shortcut = {});
    // With every key the platform binds to the standard key.
    QAction* addAction(const QString& actionName, const QString& text, QKeySequence::StandardKey key);
    void addAction(QAction* action, const QString& actionName);
    // The latest action of that name; actions(name) gives every one.
    QAction* action(const QString& actionName) const;
    QList<QAction*> actions(const QString& actionName) const;
    static QString actionName(const QAction* action);
    // Undo, redo, cut, copy, paste, select all and delete, with the usual keys.
    void addStandardEditActions();
    static QStringList standardEditActionNames();

    // Validates the chain's actions in the menu (and its submenus) whenever it is about to show.
    void watchMenu(QMenu* menu);
    void watchMenuBar(QMenuBar* menuBar);

    // The object that would take the action now: a widget, the document or the controller.
    QObject* targetForAction(const QString& actionName) const;
    bool validateActionNamed(const QString& actionName, QAction* item = nullptr) const;
    // Validates and sets the enabled state of one action or all of them.
    bool validate(QAction* action) const;
    void validateAll() const;
    // Runs the action if its target validates it; answers whether it ran.
    bool perform(const QString& actionName, QObject* sender = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Route;
    Route resolve(const QString& actionName) const;

    QPointer<QWidget> m_window;
    QPointer<Document> m_document;
    // Several items may share an action (told apart by their data); each is validated.
    QMultiHash<QString, QPointer<QAction>> m_actions;
};
