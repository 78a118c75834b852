// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECPropertyUndo.h"

#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QObject>
#include <QPointer>

namespace {
// Interface thread only, like every recorded change.
QString currentMergeKey;
} // namespace

// Sets the merge key that record() falls back on for as long as the scope lives. Scopes nest, each
// restoring the key it found, so they must end in the reverse order of their creation, as local
// variables do.
ECPropertyUndo::MergeScope::MergeScope(const QString& mergeKey)
    : m_previous(currentMergeKey)
{
    currentMergeKey = mergeKey;
}

ECPropertyUndo::MergeScope::~MergeScope() { currentMergeKey = m_previous; }

void ECPropertyUndo::record(QUndoStack* stack, QObject* target, const QString& key, const QVariant& oldValue,
                            const QVariant& newValue, const QString& mergeKey)
{
    if (!stack || !target || !ECUndo::isRecording(stack))
        return;
    // The step may outlive its target; undo and redo then do nothing.
    QPointer<QObject> guard = target;
    // The closures hold their own copy of the name, which keeps the pointer given to setProperty
    // valid.
    const QByteArray name = key.toLatin1();
    ECUndo::record(
        stack, undoTextForKey(key),
        [guard, name, oldValue] {
            if (guard)
                guard->setProperty(name.constData(), oldValue);
        },
        [guard, name, newValue] {
            if (guard)
                guard->setProperty(name.constData(), newValue);
        },
        mergeKey.isEmpty() ? currentMergeKey : mergeKey);
}

QString ECPropertyUndo::undoTextForKey(const QString& key)
{
    const QString tableKey = QStringLiteral("_Undo_Property_") + key;
    const QString table = QStringLiteral("Undo");
    if (StringTables::contains(tableKey, table))
        return StringTables::lookup(tableKey, table);
    // A key without a text of its own still reads as words: "userName" → "User Name".
    QString text;
    // Each capital starts a word, so a run of them is spread out: "pageURL" becomes "Page U R L".
    for (int i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (i == 0)
            text += c.toUpper();
        else if (c.isUpper())
            text += QLatin1Char(' ') + c;
        else
            text += c;
    }
    return QObject::tr("Change %1").arg(text);
}
