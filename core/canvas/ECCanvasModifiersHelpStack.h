// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <Qt>

#include <functional>

class ECDocumentCanvasViewModifiersHelp;
class QObject;

// The canvas's modifier hints: one level per gesture in progress, the topmost shown. The
// levels belong to `owner`; `didChange` runs whenever what is shown changes.
class ECCanvasModifiersHelpStack {
public:
    ECCanvasModifiersHelpStack(QObject* owner, std::function<void()> didChange);

    ECDocumentCanvasViewModifiersHelp* topmost() const { return m_levels.isEmpty() ? nullptr : m_levels.last(); }
    // Marks the level's entries for the modifiers held now and shows it.
    void push(ECDocumentCanvasViewModifiersHelp* help);
    void pop();
    // Marks the shown level's entries for these modifiers.
    void updateForModifiers(Qt::KeyboardModifiers modifiers);
    // Drops every level without telling anyone (the canvas is going away).
    void clear();

private:
    QObject* m_owner;
    std::function<void()> m_didChange;
    QList<ECDocumentCanvasViewModifiersHelp*> m_levels;
};
