// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/toolkit/Document.h"

#include <QString>

// A document of plain UTF-8 text. Bytes that are not text (a zero byte) are refused; an
// empty text writes no bytes.
class TextDocument : public Document {
    Q_OBJECT
public:
    static QString typeIdentifier() { return QStringLiteral("org.example.text"); }

    explicit TextDocument(QObject* parent = nullptr)
        : Document(parent)
    {
    }

    QString text() const { return m_text; }
    // An edit with its undo step.
    void setText(const QString& text);
    // An edit that records no undo step and marks the document changed instead.
    void setTextWithoutUndo(const QString& text);

    bool readFromData(const QByteArray& data, const QString& type, Error* error) override;
    QByteArray dataOfType(const QString& type, Error* error) override;
    bool autosavesInPlace() const override { return true; }

    int nudges = 0;

public slots:
    // A document command found by name.
    void nudge() { ++nudges; }

private:
    friend class TextEditCommand;
    QString m_text;
};
