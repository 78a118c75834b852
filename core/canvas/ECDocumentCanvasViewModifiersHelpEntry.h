// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What holding a modifier combination does during the current drag ("Shift: keep
// proportions"). Each entry has a number of its own, stable for its life.
class ECDocumentCanvasViewModifiersHelpEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(int modifierMask READ modifierMask CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(qint64 number READ number CONSTANT)
    Q_PROPERTY(bool isActive READ isActive)

public:
    ECDocumentCanvasViewModifiersHelpEntry(int modifierMask, const QString& label, QObject* parent = nullptr);

    // Qt::KeyboardModifiers bits.
    int modifierMask() const { return m_mask; }
    QString label() const { return m_label; }
    qint64 number() const { return m_number; }
    // Whether exactly these modifiers (among others) are held now.
    bool isActive() const { return m_active; }
    void setIsActive(bool flag) { m_active = flag; }

    // The keys as a Linux keyboard names them: "Ctrl+Shift+Alt".
    static QString stringForModifierMask(int modifierMask);

private:
    int m_mask;
    QString m_label;
    qint64 m_number;
    bool m_active = false;
};

// One level of the canvas's modifier help stack: the entries of one gesture.
class ECDocumentCanvasViewModifiersHelp : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QList<QObject*> helpEntries READ helpEntryObjects)

public:
    explicit ECDocumentCanvasViewModifiersHelp(const QString& identifier, QObject* parent = nullptr);

    QString identifier() const { return m_identifier; }
    void addEntry(int modifierMask, const QString& label);
    QList<ECDocumentCanvasViewModifiersHelpEntry*> helpEntries() const { return m_entries; }
    QList<QObject*> helpEntryObjects() const;
    // Marks the entries whose modifiers are all held; answers whether any mark changed.
    bool updateForModifiers(int heldModifiers);

private:
    QString m_identifier;
    QList<ECDocumentCanvasViewModifiersHelpEntry*> m_entries;
};
