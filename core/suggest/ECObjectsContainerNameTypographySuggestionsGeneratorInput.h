// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class ECBaseObject;
class ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;
struct ECTypographyAdditionalLetterInformation;

// One letter of a typed component. Letters are told apart by object identity; copies of a
// component keep each letter's identifier so a result can name the letter it was made from.
class ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter {
public:
    explicit ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter(
        ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* component = nullptr);
    virtual ~ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter() = default;

    QString letter() const { return m_letter; }
    void setLetter(const QString& letter) { m_letter = letter; }
    quint64 identifier() const { return m_identifier; }
    void setIdentifier(quint64 identifier) { m_identifier = identifier; }
    virtual bool isSeparator() const { return false; }
    virtual bool isTextLetter() const { return false; }
    // A replacement letter answers a new object (the caller owns it) fitted to the letter's box
    // on its baseline with the letter's fill and filters; others answer nullptr.
    virtual ECBaseObject* objectToUseAsSubstitutionWithAdditionalLetterInformation(
        const ECTypographyAdditionalLetterInformation& information) const
    {
        (void)information;
        return nullptr;
    }
    // The same kind of letter with the same identifier.
    virtual QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter> copy() const = 0;

    static quint64 nextIdentifier();

private:
    QString m_letter;
    quint64 m_identifier;
};
using ECTypographyInputLetterPtr
    = QSharedPointer<ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter>;
Q_DECLARE_METATYPE(ECTypographyInputLetterPtr)

// A letter a user sees as one character: a grapheme cluster ("e" with a combining accent, an
// emoji), never half of one.
class ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentTextLetter
    : public ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter {
public:
    using ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter::
        ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter;
    bool isTextLetter() const override { return true; }
    ECTypographyInputLetterPtr copy() const override;
};

// A word break, typed as a space.
class ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentSeparatorLetter
    : public ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter {
public:
    explicit ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentSeparatorLetter(
        ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* component = nullptr);
    bool isSeparator() const override { return true; }
    ECTypographyInputLetterPtr copy() const override;
};

// The letters of one field (name, initials or tagline). Changes are announced as "letters".
class ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<ECTypographyInputLetterPtr> letters READ letters NOTIFY lettersChanged)
public:
    static constexpr int maximumNumberOfLetters = 51;

    explicit ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent(QObject* parent = nullptr);

    QList<ECTypographyInputLetterPtr> letters() const { return m_letters; }
    int count() const { return int(m_letters.size()); }
    // False (nothing changes) when the component is full or the letter is null.
    bool addLetter(const ECTypographyInputLetterPtr& letter, int atIndex);
    void removeLettersInRange(int location, int length);
    void removeAllLetters();
    bool hasAnyLetters() const { return !m_letters.isEmpty(); }
    bool hasAnyTextLetters() const;
    // The text letters of the range with each separator as one space; empty when the
    // range holds no text letter.
    QString stringOfTextLetterCharactersInRange(int location, int length) const;
    QString string() const { return stringOfTextLetterCharactersInRange(0, count()); }
    // Letters for a string: one text letter per grapheme, a separator for each space or
    // other white space; control characters are dropped.
    static QList<ECTypographyInputLetterPtr> lettersForString(const QString& string);
    // Appends up to the cap; answers how many were added.
    int appendString(const QString& string);

    // A new component with copies of the letters (same identifiers).
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* copy(QObject* parent = nullptr) const;
    // Drops leading and trailing separators.
    void trimWhitespaces();
    void teardown();

signals:
    void lettersChanged();
    void valueChanged(const QString& key);

private:
    void announce();

    QList<ECTypographyInputLetterPtr> m_letters;
};

// What a user typed: the name, its initials and a tagline.
class ECObjectsContainerNameTypographySuggestionsGeneratorInput : public QObject {
    Q_OBJECT
public:
    explicit ECObjectsContainerNameTypographySuggestionsGeneratorInput(QObject* parent = nullptr);

    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* nameComponent() const { return m_name; }
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* initialsComponent() const { return m_initials; }
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* taglineComponent() const { return m_tagline; }
    ECObjectsContainerNameTypographySuggestionsGeneratorInput* copy(QObject* parent = nullptr) const;
    void teardown();

private:
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* m_name;
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* m_initials;
    ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent* m_tagline;
};
