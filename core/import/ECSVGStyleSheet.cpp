// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGStyleSheet.h"

#include <algorithm>

namespace {

QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        if (css[i] == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            i = end + 2;
            continue;
        }
        out.append(css[i]);
        ++i;
    }
    out.replace(QLatin1String("<![CDATA["), QLatin1String(" ")).replace(QLatin1String("]]>"), QLatin1String(" "));
    return out;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_'; }

} // namespace

QList<QPair<QString, QString>> ECSVGStyleSheet::parseDeclarations(QStringView text)
{
    QList<QPair<QString, QString>> result;
    const QString clean = withoutComments(text);
    for (const QString& part : clean.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        if (colon <= 0)
            continue;
        const QString name = part.left(colon).trimmed().toLower();
        QString value = part.mid(colon + 1).trimmed();
        if (value.endsWith(QLatin1String("!important"), Qt::CaseInsensitive))
            value = value.left(value.size() - 10).trimmed();
        if (!name.isEmpty() && !value.isEmpty())
            result.append({ name, value });
    }
    return result;
}

void ECSVGStyleSheet::addSheet(QStringView css)
{
    const QString text = withoutComments(css);
    qsizetype pos = 0;
    while (pos < text.size()) {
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
        const QString body = text.mid(open + 1, close - open - 2);
        pos = close;
        if (selectorText.startsWith(u'@') || depth != 0)
            continue;
        const auto declarations = parseDeclarations(body);
        for (QString selector : selectorText.split(u',', Qt::SkipEmptyParts)) {
            selector = selector.trimmed();
            if (selector.isEmpty())
                continue;
            Rule rule;
            bool supported = true;
            qsizetype i = 0;
            auto ident = [&]() {
                const qsizetype start = i;
                while (i < selector.size() && isIdentChar(selector[i]))
                    ++i;
                return selector.mid(start, i - start);
            };
            if (selector[0] == u'*') {
                i = 1;
            } else if (isIdentChar(selector[0])) {
                rule.type = ident();
            }
            while (supported && i < selector.size()) {
                const QChar c = selector[i++];
                if (c == u'.') {
                    const QString name = ident();
                    supported = !name.isEmpty();
                    rule.classes.append(name);
                } else if (c == u'#') {
                    const QString name = ident();
                    supported = !name.isEmpty() && rule.id.isEmpty();
                    rule.id = name;
                } else {
                    supported = false;
                }
            }
            if (!supported)
                continue;
            rule.specificity = (rule.id.isEmpty() ? 0 : 10000) + int(rule.classes.size()) * 100 + (rule.type.isEmpty() ? 0 : 1);
            rule.order = int(m_rules.size());
            rule.declarations = declarations;
            m_rules.append(rule);
        }
    }
}

QList<QPair<QString, QString>> ECSVGStyleSheet::declarationsForElement(const QString& type, const QStringList& classes, const QString& id) const
{
    QList<const Rule*> matching;
    for (const Rule& rule : m_rules) {
        if (!rule.type.isEmpty() && rule.type != type)
            continue;
        if (!rule.id.isEmpty() && rule.id != id)
            continue;
        if (!std::all_of(rule.classes.begin(), rule.classes.end(), [&](const QString& c) { return classes.contains(c); }))
            continue;
        matching.append(&rule);
    }
    std::stable_sort(matching.begin(), matching.end(), [](const Rule* a, const Rule* b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    QList<QPair<QString, QString>> result;
    for (const Rule* rule : matching)
        result.append(rule->declarations);
    return result;
}
