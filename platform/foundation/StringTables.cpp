// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/StringTables.h"

#include "platform/foundation/FoundationLogging.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringDecoder>

#include <optional>

namespace {

// Finds user-visible texts by key, reading a string table when it is first asked for and keeping
// the merged result for later calls. One process-wide state holds the search roots, the loaded
// tables and the misses already logged, with one mutex around its use. A lookup goes through the
// table loader, which visits the roots in order, decodes each file found and runs the parser over
// its text. Adding or removing a root discards the loaded tables, so the next lookup reads the
// files again.
struct State {
    QMutex mutex;
    QStringList roots { QStringLiteral(":/strings") };
    QHash<QString, QHash<QString, QString>> tables;
    QSet<QString> reportedMissing;
};

// Built on the first call, so static initialisers elsewhere can look up strings without depending
// on initialisation order.
State& state()
{
    static State s;
    return s;
}

// Walks the text once with m_pos as the cursor. Each reading step leaves the cursor just past what
// it consumed, or logs the problem and tells run to stop. The cursor is not reset, so one Parser
// serves one run.
class Parser {
public:
    Parser(const QString& text, const QString& source)
        : m_text(text)
        , m_source(source)
    {
    }

    // An entry is stored only once its ';' has been read, so one cut short is dropped while those
    // before it stay. A key repeated within one text takes its last value, whereas between roots
    // the first one found wins.
    QHash<QString, QString> run()
    {
        QHash<QString, QString> entries;
        while (true) {
            if (!skipSpaceAndComments())
                return entries;
            if (atEnd())
                return entries;
            std::optional<QString> key = token();
            if (!key)
                return entries;
            if (!skipSpaceAndComments())
                return entries;
            // An entry without '=' uses its key as its text: "OK"; yields OK for the key OK.
            QString value = *key;
            if (peek() == QLatin1Char('=')) {
                ++m_pos;
                if (!skipSpaceAndComments())
                    return entries;
                std::optional<QString> text = token();
                if (!text)
                    return entries;
                value = *text;
                if (!skipSpaceAndComments())
                    return entries;
            }
            if (peek() != QLatin1Char(';')) {
                fail("expected ';'");
                return entries;
            }
            ++m_pos;
            entries.insert(*key, value);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The null character returned at the end matches none of the characters compared against, so
    // callers can test for '=' or ';' without a bounds check.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    int lineNumber() const { return int(QStringView(m_text).left(m_pos).count(QLatin1Char('\n'))) + 1; }

    void fail(const char* what)
    {
        qCWarning(lcFoundation, "String table %s, line %d: %s", qPrintable(m_source), lineNumber(), what);
    }

    // False means an unterminated comment, already logged. Reaching the end of the text answers
    // true, so run has to test atEnd before it reads a key.
    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('/')) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_pos);
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('*')) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                if (end < 0) {
                    fail("unterminated comment");
                    return false;
                }
                m_pos = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    // A quoted string or a bare word of letters, digits and _ . - :
    std::optional<QString> token()
    {
        if (peek() == QLatin1Char('"'))
            return quoted();
        const qsizetype start = m_pos;
        while (!atEnd()) {
            const QChar c = peek();
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('-')
                  || c == QLatin1Char(':')))
                break;
            ++m_pos;
        }
        // Nothing was consumed, so the character cannot begin a bare word. An empty quoted string
        // does not come this way and is accepted.
        if (m_pos == start) {
            fail("expected a quoted string");
            return std::nullopt;
        }
        return m_text.mid(start, m_pos - start);
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. Line breaks
    // inside the quotes become part of the text.
    std::optional<QString> quoted()
    {
        ++m_pos; // opening quote
        QString out;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"'))
                return out;
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            // A backslash as the very last character has nothing to escape, so it ends as an
            // unterminated string.
            if (atEnd())
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '0':
                out += QChar(0);
                break;
            case 'u':
            case 'U': {
                bool ok = false;
                const uint code = m_pos + 4 <= m_text.size() ? m_text.mid(m_pos, 4).toUInt(&ok, 16) : 0;
                if (!ok) {
                    fail("malformed \\u escape");
                    return std::nullopt;
                }
                m_pos += 4;
                out += QChar(char16_t(code));
                break;
            }
            default:
                out += e;
                break; // \" \\ \' and anything else stand for themselves
            }
        }
        fail("unterminated string");
        return std::nullopt;
    }

    // Only a reference, so the text must outlive the parser; parse creates the parser and runs it
    // within one expression.
    const QString& m_text;
    QString m_source;
    qsizetype m_pos = 0;
};

// Loads every root's copy of a table; earlier roots win. Called with the mutex held.
const QHash<QString, QString>& loadedTable(State& s, const QString& table)
{
    // A table found under no root is cached too, as an empty one, so repeated misses do not touch
    // the disk.
    auto it = s.tables.find(table);
    if (it != s.tables.end())
        return *it;
    QHash<QString, QString> merged;
    for (const QString& root : std::as_const(s.roots)) {
        QFile file(root + QLatin1Char('/') + table + QStringLiteral(".strings"));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcFoundation, "Cannot read string table %s: %s", qPrintable(file.fileName()),
                      qPrintable(file.errorString()));
            continue;
        }
        const QHash<QString, QString> entries = StringTables::parse(file.readAll(), file.fileName());
        for (auto e = entries.cbegin(); e != entries.cend(); ++e) {
            // With roots A and B both defining a key, A is visited first and its text stays.
            if (!merged.contains(e.key()))
                merged.insert(e.key(), e.value());
        }
    }
    // The reference points into the cache, so callers must finish with it before they release the
    // mutex.
    return *s.tables.insert(table, merged);
}

} // namespace

QHash<QString, QString> StringTables::parse(const QString& text, const QString& sourceName)
{
    return Parser(text, sourceName.isEmpty() ? QStringLiteral("(text)") : sourceName).run();
}

QHash<QString, QString> StringTables::parse(const QByteArray& data, const QString& sourceName)
{
    // Tables may be UTF-8 or, as older tables often are, UTF-16 with a byte-order mark.
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(data);
    // A mark left in place is neither space nor a bare-word character, so the first entry would
    // fail to parse.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parse(text, sourceName);
}

QString StringTables::lookup(const QString& key, const QString& table)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    const QHash<QString, QString>& entries = loadedTable(s, table);
    auto it = entries.constFind(key);
    if (it != entries.constEnd())
        return *it;
    // The newline separates the two parts, so table "a" with key "bc" and table "ab" with key "c"
    // get different ids.
    const QString id = table + QLatin1Char('\n') + key;
    if (!s.reportedMissing.contains(id)) {
        s.reportedMissing.insert(id);
        qCWarning(lcFoundation, "Missing string \"%s\" in table \"%s\"", qPrintable(key), qPrintable(table));
    }
    return {};
}

// Unlike lookup, a miss here is neither logged nor remembered, though the table may be loaded to
// answer.
bool StringTables::contains(const QString& key, const QString& table)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return loadedTable(s, table).contains(key);
}

void StringTables::addSearchRoot(const QString& folder)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Removing first avoids duplicates and moves a known folder to the front. Adding /a and then
    // /b gives the order /b, /a, :/strings.
    s.roots.removeAll(folder);
    s.roots.prepend(folder);
    s.tables.clear();
    // A key still missing under the new roots is logged once more.
    s.reportedMissing.clear();
}

void StringTables::removeSearchRoot(const QString& folder)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    // Folders are compared as plain text, so the same spelling must be given as when the root was
    // added.
    s.roots.removeAll(folder);
    s.tables.clear();
    s.reportedMissing.clear();
}

QString localized(const QString& key, const QString& table) { return StringTables::lookup(key, table); }
