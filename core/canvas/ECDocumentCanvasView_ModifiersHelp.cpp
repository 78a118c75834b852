// SPDX-License-Identifier: GPL-3.0-or-later
// The stack of modifier hints: one level per gesture in progress, the topmost shown.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"

#include <QGuiApplication>

// Keeps the stack on which a gesture pushes its hints at the start and pops them at the end. The
// last element is the one shown; uncovering it again on a pop brings back the hints of the outer
// gesture.
ECDocumentCanvasViewModifiersHelp* ECDocumentCanvasView::topmostModifiersHelpToDisplay() const
{
    return m_helpStack.isEmpty() ? nullptr : m_helpStack.last();
}

QObject* ECDocumentCanvasView::topmostModifiersHelpObject() const { return topmostModifiersHelpToDisplay(); }

void ECDocumentCanvasView::pushModifiersHelp(ECDocumentCanvasViewModifiersHelp* help)
{
    if (!help)
        return;
    // The canvas takes ownership here; popModifiersHelp deletes the level.
    help->setParent(this);
    // Asks for the keys held at this moment, not those of the last event, and does so before the
    // announcement, so the first display already has the right marks.
    help->updateForModifiers(int(QGuiApplication::queryKeyboardModifiers()));
    m_helpStack.append(help);
    notifyModifierHelpStackChanged();
}

void ECDocumentCanvasView::popModifiersHelp()
{
    if (m_helpStack.isEmpty())
        return;
    // Deleted later because views and delegates may still hold the object until they have handled
    // the change announced below.
    m_helpStack.takeLast()->deleteLater();
    notifyModifierHelpStackChanged();
}

void ECDocumentCanvasView::notifyModifierHelpStackChanged()
{
    emit valueChanged(QStringLiteral("topmostModifiersHelpToDisplay"));
    forEachDelegate([this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidChangeModifierHelpStack(this); });
}
