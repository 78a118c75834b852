// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class ECBaseObject;
class ECObjectsContainer;

// Focus mode: some root objects of one artboard are worked on while the rest stays faint and
// out of reach. This holds which artboard and roots; the canvas redraws and tells its
// delegates. It asks the canvas only whether an artboard is shown.
class ECCanvasFocusMode {
public:
    using ShownTest = std::function<bool(const ECObjectsContainer*)>;
    explicit ECCanvasFocusMode(ShownTest isShown);

    bool isActive() const { return m_container != nullptr; }
    ECObjectsContainer* container() const { return m_container.data(); }
    // The roots still alive; empty when not active.
    QList<ECBaseObject*> roots() const;
    // Objects of one shown artboard, each still on it.
    bool canEnter(const QList<ECBaseObject*>& objects) const;
    // Focuses on the roots of objects (which canEnter accepted); answers those roots.
    QList<ECBaseObject*> enter(const QList<ECBaseObject*>& objects);
    // Answers the artboard left, nullptr when not active.
    QPointer<ECObjectsContainer> exit();
    // Adds objects of the focused artboard as roots; true when the roots changed.
    bool addRoots(const QList<ECBaseObject*>& objects);

    enum class Validation {
        Unchanged,
        RootsDropped, // some roots left the artboard
        Lost, // no root or artboard is left: the caller exits
        ArtboardGone, // the artboard itself went away; the mode is over already
    };
    Validation validate();

    // Only the roots and what they hold can be picked; anything can outside focus mode.
    bool isSelectable(const ECBaseObject* object) const;
    // The roots' identifiers for drawing the artboard, empty for any other.
    QSet<QString> rootIdentifiersFor(const ECObjectsContainer* container) const;

private:
    ShownTest m_isShown;
    QPointer<ECObjectsContainer> m_container;
    QList<QPointer<ECBaseObject>> m_roots;
};
