// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rules of <style> elements: selectors made of a type, classes and an id ("rect",
// ".a", "#b", "path.a.b", "*", groups with ","), applied in order of specificity and then
// of appearance. Rules with other selectors (combinators, attributes, pseudo-classes) are
// skipped rather than applied too widely.
class ECSVGStyleSheet {
public:
    void addSheet(QStringView css);
    bool isEmpty() const { return m_rules.isEmpty(); }
    // The declarations that apply to an element, in cascade order (later wins).
    QList<QPair<QString, QString>> declarationsForElement(const QString& type, const QStringList& classes, const QString& id) const;

    // "a: b; c: d" to pairs, names lower-cased; "!important" is dropped.
    static QList<QPair<QString, QString>> parseDeclarations(QStringView text);

private:
    struct Rule {
        QString type; // empty or "*": any
        QStringList classes;
        QString id;
        int specificity = 0;
        int order = 0;
        QList<QPair<QString, QString>> declarations;
    };
    QList<Rule> m_rules;
};
