// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECCanvasModifiersHelpStack.h"

#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"

#include <QGuiApplication>

// Stacks help levels so that only the last one is marked for the held keys, with didChange, which
// must be callable, run after each push or pop that takes effect.
ECCanvasModifiersHelpStack::ECCanvasModifiersHelpStack(QObject* owner, std::function<void()> didChange)
    : m_owner(owner)
    , m_didChange(std::move(didChange))
{
}

void ECCanvasModifiersHelpStack::push(ECDocumentCanvasViewModifiersHelp* help)
{
    if (!help)
        return;
    help->setParent(m_owner);
    // Marked before didChange runs, so the first showing is already right.
    help->updateForModifiers(int(QGuiApplication::queryKeyboardModifiers()));
    m_levels.append(help);
    m_didChange();
}

void ECCanvasModifiersHelpStack::pop()
{
    if (m_levels.isEmpty())
        return;
    // Off the list before didChange runs, so topmost() already answers the level beneath.
    m_levels.takeLast()->deleteLater();
    m_didChange();
}

void ECCanvasModifiersHelpStack::updateForModifiers(Qt::KeyboardModifiers modifiers)
{
    if (ECDocumentCanvasViewModifiersHelp* help = topmost(); help && help->updateForModifiers(int(modifiers)))
        m_didChange();
}

void ECCanvasModifiersHelpStack::clear()
{
    qDeleteAll(m_levels);
    m_levels.clear();
}
