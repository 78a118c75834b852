// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGStyleSheet.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Parses CSS text into rules and finds the declarations that apply to an element. Comments are
// stripped first, then addSheet splits the text into blocks and stores one rule per supported
// selector, with its compounds from right to left. A lookup tests each rule from the element
// outward through its parents and previous siblings, then joins the declarations of the matching
// rules from weakest to strongest. Declarations marked important travel in a separate list, so the
// caller can rank them above the rest.
QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        if (css[i] == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            // An unterminated comment swallows the rest of the text.
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        out.append(css[i]);
        ++i;
    }
    // Removes just the CDATA markers; the CSS between them is kept.
    out.replace(QLatin1String("<![CDATA["), QLatin1String(" ")).replace(QLatin1String("]]>"), QLatin1String(" "));
    return out;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; }

} // namespace

// Splits "name: value" pairs at semicolons and keeps them in source order, duplicates included.
// When `important` is null, important declarations land in the result with the others, their
// marker already removed.
ECSVGStyleSheet::Declarations ECSVGStyleSheet::parseDeclarations(QStringView text, Declarations* important)
{
    Declarations result;
    const QString clean = withoutComments(text);
    for (const QString& part : clean.split(u';', Qt::SkipEmptyParts)) {
        // The first colon divides name from value, so later colons stay in the value. A part
        // without a colon, or with nothing before it, is skipped.
        const qsizetype colon = part.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString name = part.left(colon).trimmed().toLower();
        QString value = part.mid(colon + 1).trimmed();
        bool isImportant = false;
        static const QRegularExpression bang(QStringLiteral("!\\s*important\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = bang.match(value);
        if (match.hasMatch()) {
            value = value.left(match.capturedStart()).trimmed();
            isImportant = true;
        }
        // Tested after the marker is cut off, so "fill: !important" is dropped for its empty
        // value.
        if (name.isEmpty() || value.isEmpty())
            continue;
        if (isImportant && important)
            important->append({ name, value });
        else
            result.append({ name, value });
    }
    return result;
}

// May be called for several sheets; rules are added to those already held, and a later sheet wins
// ties in specificity.
void ECSVGStyleSheet::addSheet(QStringView css)
{
    const QString text = withoutComments(css);
    qsizetype pos = 0;
    // No further block is read once 10000 rules are held.
    while (pos < text.size() && m_rules.size() < 10000) {
        const qsizetype open = text.indexOf(u'{', pos);
        if (open < 0)
            break;
        const QString selectorText = text.mid(pos, open - pos).trimmed();
        // Nested blocks (@media) are skipped whole.
        int depth = 1;
        qsizetype close = open + 1;
        while (close < text.size() && depth > 0) {
            if (text[close] == u'{')
                ++depth;
            else if (text[close] == u'}')
                --depth;
            ++close;
        }
        // `close` is one past the closing brace, hence the 2: in "a{b:c}" open is 1 and close is
        // 6, which leaves the 3 characters "b:c".
        const QString body = text.mid(open + 1, close - open - 2);
        pos = close;
        // A block still open at the end of the text is dropped too.
        if (selectorText.startsWith(u'@') || depth != 0)
            continue;
        Declarations important;
        const Declarations declarations = parseDeclarations(body, &important);
        // Each selector of a list gets its own rule with the same declarations, because
        // specificity and support are judged one selector at a time.
        for (QString selector : selectorText.split(u',', Qt::SkipEmptyParts)) {
            selector = selector.simplified();
            if (selector.isEmpty())
                continue;
            Rule rule;
            bool supported = true;
            qsizetype i = 0;
            // Reads an identifier at i and moves past it; the result is empty if none starts
            // there, which the callers below treat as unsupported.
            auto ident = [&]() {
                const qsizetype start = i;
                while (i < selector.size() && isIdentChar(selector[i]))
                    ++i;
                return selector.mid(start, i - start);
            };
            QList<Compound> leftToRight;
            Compound::Combinator combinator = Compound::Descendant;
            while (supported && i < selector.size()) {
                Compound compound;
                // A star leaves the type empty, which matches() takes as "any type" and the
                // specificity count ignores.
                if (selector[i] == u'*')
                    ++i;
                else if (isIdentChar(selector[i]))
                    compound.type = ident();
                while (supported && i < selector.size() && selector[i] != u' ' && selector[i] != u'>'
                       && selector[i] != u'+' && selector[i] != u'~') {
                    const QChar c = selector[i++];
                    if (c == u'.') {
                        const QString name = ident();
                        supported = !name.isEmpty();
                        compound.classes.append(name);
                    } else if (c == u'#') {
                        const QString name = ident();
                        // A second id in one compound, as in "#a#b", makes the selector
                        // unsupported, since there is room for one.
                        supported = !name.isEmpty() && compound.id.isEmpty();
                        compound.id = name;
                    } else if (c == u'[') {
                        const qsizetype end = selector.indexOf(u']', i);
                        if (end < 0) {
                            supported = false;
                            break;
                        }
                        static const QRegularExpression test(QStringLiteral(
                            "^\\s*([\\w:-]+)\\s*(?:([~|^$*]?=)\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"']+)))?\\s*$"));
                        // Captures the name, the operator and the value. The value sits in one of
                        // three groups, for double quotes, single quotes or no quotes; the other
                        // two are empty, so joining them yields it.
                        const QRegularExpressionMatch m = test.match(selector.mid(i, end - i));
                        supported = m.hasMatch();
                        if (supported)
                            compound.attributes.append(
                                { m.captured(1), m.captured(2), m.captured(3) + m.captured(4) + m.captured(5) });
                        i = end + 1;
                    } else if (c == u':') {
                        // The one pseudo-class understood; any other drops the selector.
                        supported = ident() == QLatin1String("first-child");
                        compound.firstChild = true;
                    } else {
                        supported = false;
                    }
                }
                if (!supported)
                    break;
                // The combinator before this compound belongs to the pair (left, this).
                compound.combinator = combinator;
                leftToRight.append(compound);
                combinator = Compound::Descendant;
                // Set once a combinator other than a space was seen. Spaces around it change
                // nothing, but a second one, as in "a > + b", makes the selector unsupported.
                bool pending = false;
                while (i < selector.size()
                       && (selector[i] == u' ' || selector[i] == u'>' || selector[i] == u'+' || selector[i] == u'~')) {
                    if (selector[i] != u' ') {
                        supported = supported && !pending;
                        pending = true;
                        combinator = selector[i] == u'>' ? Compound::Child
                            : selector[i] == u'+'        ? Compound::Adjacent
                                                         : Compound::Sibling;
                    }
                    ++i;
                }
                // A selector such as "a >" has nothing on the right of its combinator.
                if (i >= selector.size() && pending)
                    supported = false;
            }
            // Only this selector is given up; the others in the list still become rules.
            if (!supported || leftToRight.isEmpty())
                continue;
            for (const Compound& c : leftToRight)
                m_usesSiblings
                    = m_usesSiblings || c.combinator == Compound::Adjacent || c.combinator == Compound::Sibling;
            int ids = 0, classes = 0, types = 0;
            for (const Compound& c : leftToRight) {
                ids += c.id.isEmpty() ? 0 : 1;
                classes += int(c.classes.size() + c.attributes.size()) + (c.firstChild ? 1 : 0);
                types += c.type.isEmpty() ? 0 : 1;
            }
            // Reversed so that compounds[0] describes the element itself. "a > b c" is stored as
            // c, b, a, where b carries Child and c carries Descendant.
            for (auto it = leftToRight.rbegin(); it != leftToRight.rend(); ++it)
                rule.compounds.append(*it);
            // Weighs ids above classes and classes above types: "g > path.x#y" has one id, one
            // class and two types, which makes 10102.
            rule.specificity = ids * 10000 + classes * 100 + types;
            // The count of rules so far, so it rises across all sheets and no two rules share it.
            rule.order = int(m_rules.size());
            rule.declarations = declarations;
            rule.important = important;
            m_rules.append(rule);
        }
    }
}

// Tests one compound against one element, without looking at its relatives; every part that is
// present must hold. Names are compared with case.
bool ECSVGStyleSheet::matches(const Compound& compound, const Subject& subject)
{
    if (!compound.type.isEmpty() && compound.type != subject.type)
        return false;
    if (!compound.id.isEmpty() && compound.id != subject.id)
        return false;
    if (compound.firstChild && !subject.firstChild)
        return false;
    for (const QString& c : compound.classes)
        if (!subject.classes.contains(c))
            return false;
    for (const AttributeTest& test : compound.attributes) {
        // Without an attribute lookup, every attribute test fails.
        const std::optional<QString> value = subject.attribute ? subject.attribute(test.name) : std::nullopt;
        if (!value)
            return false;
        const QString& v = *value;
        const QString& w = test.value;
        // Stays true for a test without an operator, as in "[id]", where it is enough that the
        // attribute exists.
        bool ok = true;
        if (test.op == QLatin1String("="))
            ok = v == w;
        else if (test.op == QLatin1String("~="))
            ok = v.simplified().split(u' ').contains(w);
        else if (test.op == QLatin1String("|="))
            ok = v == w || v.startsWith(w + u'-');
        else if (test.op == QLatin1String("^="))
            ok = !w.isEmpty() && v.startsWith(w);
        else if (test.op == QLatin1String("$="))
            ok = !w.isEmpty() && v.endsWith(w);
        else if (test.op == QLatin1String("*="))
            ok = !w.isEmpty() && v.contains(w);
        if (!ok)
            return false;
    }
    return true;
}

// Matches compounds[index] and, by recursion, everything to its left in the selector. `index` must
// be a valid position; lookups start at 0.
bool ECSVGStyleSheet::matches(const Rule& rule, int index, const Subject& subject)
{
    if (!matches(rule.compounds[index], subject))
        return false;
    if (index + 1 >= rule.compounds.size())
        return true;
    // compounds[index] was joined to compounds[index + 1] by its own combinator.
    switch (rule.compounds[index].combinator) {
    case Compound::Child:
        return subject.parent && matches(rule, index + 1, *subject.parent);
    case Compound::Adjacent:
        return subject.previous && matches(rule, index + 1, *subject.previous);
    case Compound::Sibling:
        // Tries each earlier sibling in turn, because the nearest that fits this compound may fail
        // on the ones further left.
        for (const Subject* sibling = subject.previous; sibling; sibling = sibling->previous)
            if (matches(rule, index + 1, *sibling))
                return true;
        return false;
    case Compound::Descendant:
        break;
    }
    // Goes on to outer ancestors after a failure: for "a > b c" the nearest b may lack the parent
    // a while one further out has it.
    for (const Subject* ancestor = subject.parent; ancestor; ancestor = ancestor->parent)
        if (matches(rule, index + 1, *ancestor))
            return true;
    return false;
}

ECSVGStyleSheet::Declarations ECSVGStyleSheet::declarationsForElement(const Subject& subject,
                                                                      Declarations* important) const
{
    // Points into m_rules, which this const method leaves unchanged, so the pointers hold until it
    // returns.
    QList<const Rule*> matching;
    for (const Rule& rule : m_rules)
        if (matches(rule, 0, subject))
            matching.append(&rule);
    // Ascending order puts the strongest rule last, so a caller that applies the list from front
    // to back ends with the winning value. Both lists follow this order.
    std::stable_sort(matching.begin(), matching.end(), [](const Rule* a, const Rule* b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    Declarations result;
    for (const Rule* rule : matching) {
        result.append(rule->declarations);
        if (important)
            important->append(rule->important);
    }
    return result;
}

// For a lookup by type, classes and id alone; the other members of the subject keep their
// defaults.
ECSVGStyleSheet::Declarations ECSVGStyleSheet::declarationsForElement(const QString& type, const QStringList& classes,
                                                                      const QString& id) const
{
    Subject subject;
    subject.type = type;
    subject.classes = classes;
    subject.id = id;
    return declarationsForElement(subject);
}
