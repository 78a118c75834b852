// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/ECUndo.h"

#include <QObject>
#include <QPointer>

#include <functional>

// An undo step that adds or removes an owned item (object, filter, label, colour, guide,
// artboard). While the item is out of the model it has no QObject parent and the step
// keeps it alive; when the step is dropped with the item still out, the item is deleted.
class ECAttachStep : public ECUndoStep {
public:
    ECAttachStep(QObject* item, const QString& stepText, std::function<void()> undoFn, std::function<void()> redoFn)
        : m_item(item), m_undo(std::move(undoFn)), m_redo(std::move(redoFn))
    {
        text = stepText;
    }
    ~ECAttachStep() override
    {
        if (m_item && !m_item->parent())
            m_item->deleteLater();
    }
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

private:
    QPointer<QObject> m_item;
    std::function<void()> m_undo;
    std::function<void()> m_redo;
};
