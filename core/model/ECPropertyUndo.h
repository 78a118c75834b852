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
    // The Edit menu's text for a change of the key: the string table's "_Undo_Property_<key>".
    static QString undoTextForKey(const QString& key);

    // While one lives, changes recorded without a merge key of their own carry this one, so
    // that the keystrokes typed into one field become one step.
    class MergeScope {
    public:
        explicit MergeScope(const QString& mergeKey);
        ~MergeScope();
        MergeScope(const MergeScope&) = delete;
        MergeScope& operator=(const MergeScope&) = delete;

    private:
        QString m_previous;
    };
};
