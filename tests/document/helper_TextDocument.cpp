// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextDocument.h"

#include <QUndoCommand>
#include <QUndoStack>

// Holds the text before and after one edit, and swaps the document's text between them. setText()
// never assigns the text itself: QUndoStack::push() calls redo() at once, and that applies the
// edit. setTextWithoutUndo() assigns directly, so it has to count the change by hand.
class TextEditCommand : public QUndoCommand {
public:
    TextEditCommand(TextDocument* document, const QString& before, const QString& after)
        : QUndoCommand(QStringLiteral("Typing"))
        , m_document(document)
        , m_before(before)
        , m_after(after)
    {
    }
    void undo() override { m_document->m_text = m_before; }
    void redo() override { m_document->m_text = m_after; }

private:
    TextDocument* m_document;
    QString m_before;
    QString m_after;
};

void TextDocument::setText(const QString& text) { undoStack()->push(new TextEditCommand(this, m_text, text)); }

void TextDocument::setTextWithoutUndo(const QString& text)
{
    m_text = text;
    updateChangeCount(ChangeDone);
}

bool TextDocument::readFromData(const QByteArray& data, const QString&, Error* error)
{
    // The check comes before the assignment, so refused data leaves the current text alone.
    if (data.contains('\0')) {
        if (error)
            *error = Error(QStringLiteral("TextDocument"), 7, QStringLiteral("This is not a text document"));
        return false;
    }
    m_text = QString::fromUtf8(data);
    return true;
}

QByteArray TextDocument::dataOfType(const QString&, Error*) { return m_text.toUtf8(); }
