// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class QObject;
class QUndoStack;

// Records a property change of any model object as one undo step that writes the old
// (undo) or new (redo) value back through the property's setter.
class ECPropertyUndo {
public:
    static void record(QUndoStack* stack, QObject* target, const QString& key, const QVariant& oldValue,
                       const QVariant& newValue, const QString& mergeKey = {});
    static QString undoTextForKey(const QString& key);
};
