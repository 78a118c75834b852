// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// The rules of <style> elements: compound selectors of a type, classes, an id, attribute
// tests ([a], [a=v], [a~=v], [a|=v], [a^=v], [a$=v], [a*=v]) and :first-child, joined by
// descendant, child and sibling combinators, in groups with ","; applied in order of
// specificity and then of appearance, "!important" declarations after all others. Rules
// with other pseudo-classes are skipped rather than applied too widely.
class ECSVGStyleSheet {
public:
    // What a selector may ask of an element; `parent` is null at the root.
    struct Subject {
        QString type;
        QStringList classes;
        QString id;
        std::function<std::optional<QString>(const QString&)> attribute;
        bool firstChild = false;
        const Subject* parent = nullptr;
        const Subject* previous = nullptr; // the element sibling before, when rules ask for it
    };
    using Declarations = QList<QPair<QString, QString>>;

    void addSheet(QStringView css);
    bool isEmpty() const { return m_rules.isEmpty(); }
    // Whether a rule asks for earlier siblings ("+" or "~").
    bool usesSiblings() const { return m_usesSiblings; }
    // The declarations that apply to an element, in cascade order (later wins); the
    // important ones go to `important` when given.
    Declarations declarationsForElement(const Subject& subject, Declarations* important = nullptr) const;
    // Kept for simple callers: an element without ancestors or attributes.
    Declarations declarationsForElement(const QString& type, const QStringList& classes, const QString& id) const;

    // "a: b; c: d" to pairs, names lower-cased; "!important" is dropped, or the important
    // declarations go to `important` when given.
    static Declarations parseDeclarations(QStringView text, Declarations* important = nullptr);

private:
    struct AttributeTest {
        QString name;
        QString op; // empty: present
        QString value;
    };
    struct Compound {
        QString type; // empty or "*": any
        QStringList classes;
        QString id;
        QList<AttributeTest> attributes;
        bool firstChild = false;
        // How this compound is joined to the one on its left.
        enum Combinator { Descendant, Child, Adjacent, Sibling };
        Combinator combinator = Descendant;
    };
    struct Rule {
        QList<Compound> compounds; // the subject first, then leftwards
        int specificity = 0;
        int order = 0;
        Declarations declarations;
        Declarations important;
    };
    static bool matches(const Compound& compound, const Subject& subject);
    static bool matches(const Rule& rule, int index, const Subject& subject);
    QList<Rule> m_rules;
    bool m_usesSiblings = false;
};
