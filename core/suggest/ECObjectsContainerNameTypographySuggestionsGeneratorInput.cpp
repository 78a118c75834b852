// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorInput.h"

#include <QTextBoundaryFinder>

#include <atomic>

using Letter = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter;
using TextLetter = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentTextLetter;
using SeparatorLetter = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentSeparatorLetter;
using Component = ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent;

// Turns typed text into letters, one per grapheme or white-space cluster, and holds them in capped
// lists for a name, its initials and a tagline. lettersForString makes the letters, and
// appendString passes them one by one to addLetter, which enforces the cap. Adding, removing and
// trimming end in announce when the list really changed, while teardown empties the lists
// silently. Identifiers come from one shared counter, and copies take over the number of their
// original, so a letter can be matched across copied inputs.
quint64 Letter::nextIdentifier()
{
    // Counting starts at 1, so 0 is not handed out; the atomic keeps numbers distinct when letters
    // are made on several threads.
    static std::atomic<quint64> next { 1 };
    return next++;
}

Letter::ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentLetter(Component*)
    : m_identifier(nextIdentifier())
{
}

ECTypographyInputLetterPtr TextLetter::copy() const
{
    auto letter = QSharedPointer<TextLetter>::create();
    letter->setLetter(this->letter());
    // The constructor has already drawn a fresh number; it is overwritten here, which leaves a
    // harmless gap in the sequence.
    letter->setIdentifier(identifier());
    return letter;
}

SeparatorLetter::ECObjectsContainerNameTypographySuggestionsGeneratorInputComponentSeparatorLetter(Component* component)
    : Letter(component)
{
    setLetter(QStringLiteral(" "));
}

ECTypographyInputLetterPtr SeparatorLetter::copy() const
{
    auto letter = QSharedPointer<SeparatorLetter>::create();
    letter->setIdentifier(identifier());
    return letter;
}

Component::ECObjectsContainerNameTypographySuggestionsGeneratorInputComponent(QObject* parent)
    : QObject(parent)
{
}

void Component::announce()
{
    emit lettersChanged();
    emit valueChanged(QStringLiteral("letters"));
}

bool Component::addLetter(const ECTypographyInputLetterPtr& letter, int atIndex)
{
    // The duplicate test compares pointers, so a copy with the same identifier is still accepted.
    if (!letter || m_letters.size() >= maximumNumberOfLetters || m_letters.contains(letter))
        return false;
    // An index out of range is clamped: -3 inserts at the front, 99 appends.
    m_letters.insert(std::clamp<qsizetype>(atIndex, 0, m_letters.size()), letter);
    announce();
    return true;
}

void Component::removeLettersInRange(int location, int length)
{
    const qsizetype from = std::clamp<qsizetype>(location, 0, m_letters.size());
    // The end is counted from the unclamped location, so location -2 with length 5 removes letters
    // 0 to 2. The sum is made in 64 bits because a large length would overflow an int.
    const qsizetype to = std::clamp<qsizetype>(qint64(location) + std::max(0, length), from, m_letters.size());
    if (to <= from)
        return;
    m_letters.remove(from, to - from);
    announce();
}

void Component::removeAllLetters()
{
    if (m_letters.isEmpty())
        return;
    m_letters.clear();
    announce();
}

bool Component::hasAnyTextLetters() const
{
    return std::any_of(m_letters.cbegin(), m_letters.cend(),
                       [](const ECTypographyInputLetterPtr& l) { return l->isTextLetter(); });
}

QString Component::stringOfTextLetterCharactersInRange(int location, int length) const
{
    const qsizetype from = std::clamp<qsizetype>(location, 0, m_letters.size());
    const qsizetype to = std::clamp<qsizetype>(qint64(location) + std::max(0, length), from, m_letters.size());
    QString text;
    bool anyText = false;
    for (qsizetype i = from; i < to; ++i) {
        const ECTypographyInputLetterPtr& letter = m_letters.at(i);
        anyText = anyText || letter->isTextLetter();
        text += letter->isSeparator() ? QStringLiteral(" ") : letter->letter();
    }
    // A range of separators alone gives an empty string, not a run of spaces.
    if (!anyText)
        return {};
    return text;
}

QList<ECTypographyInputLetterPtr> Component::lettersForString(const QString& string)
{
    QList<ECTypographyInputLetterPtr> letters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        if (end <= start)
            continue;
        const QString cluster = string.mid(start, end - start);
        start = end;
        const QChar first = cluster.at(0);
        // White space is tested before control characters because tab and newline are both; in the
        // other order they would be dropped instead of becoming separators.
        if (first.isSpace()) {
            letters << QSharedPointer<SeparatorLetter>::create();
            continue;
        }
        // A lone format character, such as a zero-width joiner, has nothing to show and is
        // dropped; a longer cluster that starts with one is kept.
        if (first.category() == QChar::Other_Control
            || (first.category() == QChar::Other_Format && cluster.size() == 1))
            continue;
        auto letter = QSharedPointer<TextLetter>::create();
        letter->setLetter(cluster);
        letters << letter;
    }
    return letters;
}

int Component::appendString(const QString& string)
{
    int added = 0;
    for (const ECTypographyInputLetterPtr& letter : lettersForString(string)) {
        // The letters are new and not null, so only the cap can refuse one. With 50 letters
        // present, appending "abc" adds "a" and answers 1.
        if (!addLetter(letter, count()))
            break;
        ++added;
    }
    return added;
}

Component* Component::copy(QObject* parent) const
{
    auto* component = new Component(parent);
    for (const ECTypographyInputLetterPtr& letter : m_letters)
        component->m_letters << letter->copy();
    return component;
}

void Component::trimWhitespaces()
{
    const qsizetype before = m_letters.size();
    while (!m_letters.isEmpty() && m_letters.first()->isSeparator())
        m_letters.removeFirst();
    // The emptiness test is needed again, since the first loop removes everything when there are
    // only separators.
    while (!m_letters.isEmpty() && m_letters.last()->isSeparator())
        m_letters.removeLast();
    if (m_letters.size() != before)
        announce();
}

void Component::teardown() { m_letters.clear(); }

using Input = ECObjectsContainerNameTypographySuggestionsGeneratorInput;

Input::ECObjectsContainerNameTypographySuggestionsGeneratorInput(QObject* parent)
    : QObject(parent)
    , m_name(new Component(this))
    , m_initials(new Component(this))
    , m_tagline(new Component(this))
{
}

Input* Input::copy(QObject* parent) const
{
    auto* input = new Input(parent);
    for (auto [from, to] : { std::pair { m_name, input->m_name }, std::pair { m_initials, input->m_initials },
                             std::pair { m_tagline, input->m_tagline } })
        for (const ECTypographyInputLetterPtr& letter : from->letters())
            to->addLetter(letter->copy(), to->count());
    return input;
}

void Input::teardown()
{
    m_name->teardown();
    m_initials->teardown();
    m_tagline->teardown();
}
