// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/ECUndo.h"

#include <QObject>
#include <QPointer>

#include <functional>

// An undo step that adds or removes an owned item (object, filter, label, colour, guide,
// artboard). While the item is out of the model it has no QObject parent and the step
// keeps it alive. A dropped step deletes the item only when its own side of the history
// left the item out: a Delete that was undone and is then dropped from the redo history
// (a new change was made) must not delete an object that a later step took out again
// and may bring back.
class ECAttachStep : public ECUndoStep {
public:
    ECAttachStep(QObject* item, const QString& stepText, std::function<void()> undoFn, std::function<void()> redoFn)
        : m_item(item)
        , m_undo(std::move(undoFn))
        , m_redo(std::move(redoFn))
        , m_leftOut(item && !item->parent())
    {
        text = stepText;
    }
    ~ECAttachStep() override
    {
        if (m_item && m_leftOut && !m_item->parent())
            m_item->deleteLater();
    }
    void settled() override { m_leftOut = m_item && !m_item->parent(); }
    void undo() override
    {
        if (m_undo)
            m_undo();
    }
    void redo() override
    {
        if (m_redo)
            m_redo();
    }

    // Records the step; with no stack (or while recording is off) the step is dropped at
    // once, which deletes an item left out of the model.
    static void record(QUndoStack* stack, QObject* item, const QString& stepText, std::function<void()> undoFn,
                       std::function<void()> redoFn)
    {
        ECUndo::record(stack, std::make_unique<ECAttachStep>(item, stepText, std::move(undoFn), std::move(redoFn)));
    }

    // For an owner that keeps its items in a list through an attach(item, index) and a
    // detach(item) method: records that `item` was just put in at `index`, or just taken out
    // from there. Undo and redo call the owner's methods only while the owner lives.
    template <typename Owner, typename Item>
    static void recordAdded(Owner* owner, Item* item, int index, const QString& stepText,
                            void (Owner::*attach)(Item*, int), void (Owner::*detach)(Item*))
    {
        record(owner->undoManager(), item, stepText, calling(owner, item, detach), calling(owner, item, index, attach));
    }
    template <typename Owner, typename Item>
    static void recordRemoved(Owner* owner, Item* item, int index, const QString& stepText,
                              void (Owner::*attach)(Item*, int), void (Owner::*detach)(Item*))
    {
        record(owner->undoManager(), item, stepText, calling(owner, item, index, attach), calling(owner, item, detach));
    }

private:
    template <typename Owner, typename Item>
    static std::function<void()> calling(Owner* owner, Item* item, int index, void (Owner::*attach)(Item*, int))
    {
        return [self = QPointer<Owner>(owner), item, index, attach] {
            if (self)
                (self.data()->*attach)(item, index);
        };
    }
    template <typename Owner, typename Item>
    static std::function<void()> calling(Owner* owner, Item* item, void (Owner::*detach)(Item*))
    {
        return [self = QPointer<Owner>(owner), item, detach] {
            if (self)
                (self.data()->*detach)(item);
        };
    }

    QPointer<QObject> m_item;
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_leftOut;
};
