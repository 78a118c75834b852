// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FoundationLogging.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Seconds in property-list dates count from 2001-01-01 00:00:00 UTC.
QDateTime dateFromReferenceSeconds(double seconds)
{
    // Built on the first call and shared by later ones; C++ makes this initialisation thread-safe.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Beyond ±10,000 years is no date anyone stored; refuse rather than overflow.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 3.2e11)
        return {};
    // Rounds to the nearest millisecond, so 1.2346 seconds adds 1235 ms. The limit above keeps the
    // product near 3.2e14, well inside qint64. Negative seconds give dates before 2001.
    return reference.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

// --- XML ---

class XmlReader {
public:
    explicit XmlReader(const QByteArray& data)
        : m_xml(data)
    {
    }

    // Leaves the reader on the start element of the top-level value, lets value() consume it, then
    // has finish() check the rest of the input. A self-closed plist element fails because the
    // second nextElement() meets the end tag.
    std::optional<QVariant> run()
    {
        if (!nextElement())
            return fail("no root element");
        if (m_xml.name() != QLatin1String("plist")) {
            // A bare value without the plist wrapper is read as well.
            return finish(value(0));
        }
        if (!nextElement())
            return fail("empty plist");
        return finish(value(0));
    }

private:
    std::optional<QVariant> finish(std::optional<QVariant> result)
    {
        if (!result)
            return std::nullopt;
        // Nothing but the closing tags may follow the value.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return fail("more than one top-level value");
        }
        // The loop above also stops on a parse error, because atEnd() is true then; without this
        // test a file cut off after its value would be accepted.
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return result;
    }

    std::optional<QVariant> fail(const QString& reason)
    {
        // The innermost failure is logged first, and the callers that fail in turn as the
        // recursion unwinds stay silent, so one bad input gives one warning with the most precise
        // reason.
        if (!m_failed)
            qCWarning(lcFoundation, "Malformed XML property list at line %lld: %s", m_xml.lineNumber(),
                      qPrintable(reason));
        m_failed = true;
        return std::nullopt;
    }

    // Moves to the next start element; false at an end element or the end of input.
    bool nextElement()
    {
        // Comments, processing instructions and blank text are passed over. After a false result
        // the reader's current token tells the caller why it stopped: an end element is a normal
        // close, while text or an error is not.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                return false;
        }
        return false;
    }

    std::optional<QString> text()
    {
        // Consumes everything up to the matching end element and leaves the reader there, which is
        // where the next nextElement() call has to start. A child element inside the text raises a
        // reader error.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return std::nullopt;
        return t;
    }

    // The reader stands on the start element of a value.
    std::optional<QVariant> value(int depth)
    {
        // Each array or dictionary adds one level of recursion, so the limit keeps hostile nesting
        // from exhausting the stack. The top value has depth 0, and depth 512 is still accepted.
        if (depth > PropertyList::MaximumDepth)
            return fail(QStringLiteral("nested too deeply"));
        const QStringView tag = m_xml.name();
        if (tag == QLatin1String("dict"))
            return dict(depth);
        if (tag == QLatin1String("array"))
            return array(depth);
        if (tag == QLatin1String("true") || tag == QLatin1String("false")) {
            // Decided before text() is called, because the tag is a view into the reader and does
            // not survive the reader moving on.
            const bool b = tag == QLatin1String("true");
            const auto t = text();
            if (!t || !t->trimmed().isEmpty())
                return fail(QStringLiteral("a boolean holds text"));
            return QVariant(b);
        }
        // Copied for the same reason: the comparisons below come after text() has advanced the
        // reader.
        const QString name = tag.toString();
        const auto t = text();
        if (!t)
            return fail(m_xml.errorString());
        if (name == QLatin1String("string"))
            return QVariant(*t);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            const QString s = t->trimmed();
            const qlonglong i = s.toLongLong(&ok);
            if (ok)
                return QVariant(i);
            // Reached when the text is not a signed 64-bit number. 9223372036854775808 is one
            // above that range and is returned as quint64, while "12x" fails both conversions.
            const qulonglong u = s.toULongLong(&ok);
            if (ok)
                return QVariant(u);
            return fail(QStringLiteral("bad integer \"%1\"").arg(s.left(40)));
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const QString s = t->trimmed();
            double d = s.toDouble(&ok);
            // Accepts the special values in any letter case, such as "NaN" or "+INF". Text that
            // matches none of them fails the whole read instead of becoming zero.
            if (!ok) {
                if (s.compare(QLatin1String("nan"), Qt::CaseInsensitive) == 0)
                    d = std::numeric_limits<double>::quiet_NaN();
                else if (s.compare(QLatin1String("inf"), Qt::CaseInsensitive) == 0
                         || s.compare(QLatin1String("+inf"), Qt::CaseInsensitive) == 0)
                    d = std::numeric_limits<double>::infinity();
                else if (s.compare(QLatin1String("-inf"), Qt::CaseInsensitive) == 0)
                    d = -std::numeric_limits<double>::infinity();
                else
                    return fail(QStringLiteral("bad real \"%1\"").arg(s.left(40)));
            }
            return QVariant(d);
        }
        if (name == QLatin1String("date")) {
            const QDateTime date = QDateTime::fromString(t->trimmed(), Qt::ISODate);
            if (!date.isValid())
                return fail(QStringLiteral("bad date \"%1\"").arg(t->trimmed().left(40)));
            // A date written with an offset is normalised here, so 12:00+02:00 comes back as 10:00
            // UTC.
            return QVariant(date.toUTC());
        }
        if (name == QLatin1String("data")) {
            QByteArray compact = t->toLatin1();
            // Base64 in these files is usually wrapped and indented, and the strict decoding below
            // rejects any character outside the alphabet, whitespace included. The layout
            // therefore has to go first.
            compact.replace(' ', QByteArray())
                .replace('\n', QByteArray())
                .replace('\t', QByteArray())
                .replace('\r', QByteArray());
            const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("bad base64 data"));
            return QVariant(*decoded);
        }
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    }

    std::optional<QVariant> array(int depth)
    {
        QVariantList list;
        // value() leaves the reader on the end tag of the item it read, so the next step finds
        // either a sibling or the end tag of this array. An empty array ends at once and gives an
        // empty list.
        while (nextElement()) {
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            list.append(*v);
        }
        // The loop also ends on stray text or a parse error; just an end element means the array
        // was closed properly.
        if (m_xml.hasError() || !m_xml.isEndElement())
            return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("text inside an array"));
        return QVariant(list);
    }

    std::optional<QVariant> dict(int depth)
    {
        QVariantMap map;
        // One pass reads a key element and then the value element after it. If a key occurs twice,
        // the later value replaces the earlier one.
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return fail(QStringLiteral("a dictionary entry without a key"));
            const auto key = text();
            if (!key)
                return fail(m_xml.errorString());
            // Fails when the dictionary closes, or text appears, right after a key.
            if (!nextElement())
                return fail(QStringLiteral("key \"%1\" has no value").arg(key->left(40)));
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            map.insert(*key, *v);
        }
        if (m_xml.hasError() || !m_xml.isEndElement())
            return fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("text inside a dictionary"));
        return QVariant(map);
    }

    QXmlStreamReader m_xml;
    bool m_failed = false;
};

// --- binary ---

class BinaryReader {
public:
    // Keeps a pointer into the caller's bytes without copying them, so the array must outlive the
    // reader.
    explicit BinaryReader(const QByteArray& data)
        : m_data(reinterpret_cast<const uchar*>(data.constData()))
        , m_size(quint64(data.size()))
    {
    }

    std::optional<QVariant> run()
    {
        // The 8-byte header and 32-byte trailer make 40 bytes the minimum, which also keeps the
        // trailer pointer below inside the buffer. Seven characters are compared, so the last
        // version digit is not checked.
        if (m_size < 8 + 32 || std::memcmp(m_data, "bplist0", 7) != 0)
            return fail("too short or not a binary property list");
        const uchar* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 count = be(trailer + 8, 8);
        const quint64 top = be(trailer + 16, 8);
        const quint64 tableOffset = be(trailer + 24, 8);
        // With both widths between 1 and 8, be() fits its result in 64 bits and the divisions
        // below cannot divide by zero.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail("bad trailer sizes");
        const quint64 tableEnd = m_size - 32;
        // Dividing the space avoids overflow in count times width. In a 100-byte file the trailer
        // starts at 68; with the table at 60 and one-byte offsets, at most 8 objects are accepted.
        // The same bound limits the vectors sized from count.
        if (count == 0 || top >= count || tableOffset < 8 || tableOffset > tableEnd
            || count > (tableEnd - tableOffset) / m_offsetSize)
            return fail("bad object table");
        // Object reads stop where the offset table begins; has() measures against this limit.
        m_objectsEnd = tableOffset;
        m_offsets.resize(count);
        for (quint64 i = 0; i < count; ++i) {
            m_offsets[i] = be(m_data + tableOffset + i * m_offsetSize, m_offsetSize);
            // An offset must lie past the header and before the table, which lets parse() read the
            // marker byte without a check of its own.
            if (m_offsets[i] < 8 || m_offsets[i] >= m_objectsEnd)
                return fail("object offset out of range");
        }
        m_cache.resize(count);
        m_state.assign(count, Unread);
        return object(top, 0);
    }

private:
    // Reading marks an object whose children are still being parsed; meeting it again means it
    // contains itself.
    enum State : uchar { Unread, Reading, Read };

    std::optional<QVariant> fail(const char* reason)
    {
        if (!m_failed)
            qCWarning(lcFoundation, "Malformed binary property list: %s", reason);
        m_failed = true;
        return std::nullopt;
    }

    // Reads n big-endian bytes whatever the host order is: 01 02 gives 258. It checks no bounds,
    // so callers must do that first, and n may be at most 8.
    static quint64 be(const uchar* p, int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Written as a subtraction because offset + length could wrap around for huge lengths and pass
    // the test.
    bool has(quint64 offset, quint64 length) const { return offset <= m_objectsEnd && length <= m_objectsEnd - offset; }

    // Reads the count that follows a marker whose low nibble is 0xF; advances pos.
    std::optional<quint64> count(uchar info, quint64& pos)
    {
        // Counts up to 14 sit in the marker itself. For the bytes 5F 10 14, info is 15, the next
        // marker announces a one-byte integer, and the count is 20, with pos moved on by 2.
        if (info != 0x0F)
            return info;
        if (!has(pos, 1))
            return std::nullopt;
        const uchar marker = m_data[pos];
        // The length must be an integer object of 1, 2, 4 or 8 bytes.
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return std::nullopt;
        const quint64 bytes = quint64(1) << (marker & 0x0F);
        if (!has(pos + 1, bytes))
            return std::nullopt;
        const quint64 n = be(m_data + pos + 1, int(bytes));
        pos += 1 + bytes;
        return n;
    }

    std::optional<QVariant> object(quint64 index, int depth)
    {
        if (index >= m_offsets.size())
            return fail("object reference out of range");
        if (m_state[index] == Read)
            return m_cache[index]; // shared, so a list of repeated references stays cheap
        if (m_state[index] == Reading)
            return fail("object reference cycle");
        if (depth > PropertyList::MaximumDepth)
            return fail("nested too deeply");
        // Has to be set before parse(), which may come back to this index through a child. A
        // failure leaves it set, which does no harm because the whole read is given up.
        m_state[index] = Reading;
        auto result = parse(m_offsets[index], depth);
        if (!result)
            return std::nullopt;
        m_state[index] = Read;
        m_cache[index] = *result;
        return result;
    }

    std::optional<QVariant> parse(quint64 pos, int depth)
    {
        const uchar marker = m_data[pos++];
        const uchar type = marker >> 4;
        const uchar info = marker & 0x0F;
        switch (type) {
        case 0x0:
            // A null object is a success that holds an invalid QVariant, unlike std::nullopt,
            // which means failure.
            if (info == 0x0)
                return QVariant();
            if (info == 0x8 || info == 0x9)
                return QVariant(info == 0x9);
            return fail("unknown simple value");
        case 0x1: {
            if (info > 4)
                return fail("bad integer size");
            // The low nibble is a power of two: 0 to 4 stand for 1, 2, 4, 8 and 16 bytes.
            const quint64 bytes = quint64(1) << info;
            if (!has(pos, bytes))
                return fail("truncated integer");
            if (bytes == 16) // 128-bit: the low half holds every value we can represent
                pos += 8;
            // Eight bytes are signed; shorter integers are unsigned and fit either way.
            return QVariant(qint64(be(m_data + pos, int(std::min<quint64>(bytes, 8)))));
        }
        case 0x2: {
            if (info != 2 && info != 3)
                return fail("bad real size");
            const quint64 bytes = quint64(1) << info;
            if (!has(pos, bytes))
                return fail("truncated real");
            const quint64 raw = be(m_data + pos, int(bytes));
            // The bits are assembled as an integer and then copied into the float, which works for
            // either host byte order. 22 3F 80 00 00 gives 1.0.
            if (bytes == 4) {
                float f;
                const quint32 r32 = quint32(raw);
                std::memcpy(&f, &r32, 4);
                return QVariant(double(f));
            }
            double d;
            std::memcpy(&d, &raw, 8);
            return QVariant(d);
        }
        case 0x3: {
            if (info != 3 || !has(pos, 8))
                return fail("bad date");
            const quint64 raw = be(m_data + pos, 8);
            double seconds;
            std::memcpy(&seconds, &raw, 8);
            const QDateTime date = dateFromReferenceSeconds(seconds);
            if (!date.isValid())
                return fail("date out of range");
            return QVariant(date);
        }
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7: {
            const auto n = count(info, pos);
            if (!n)
                return fail("bad length");
            // For type 6 the count is in 16-bit units, not bytes, so five units take ten bytes.
            const quint64 unit = type == 0x6 ? 2 : 1;
            // The division comes first so that the multiplication in has() cannot overflow.
            if (*n > m_objectsEnd / unit || !has(pos, *n * unit))
                return fail("truncated data or string");
            const char* p = reinterpret_cast<const char*>(m_data + pos);
            if (type == 0x4)
                return QVariant(QByteArray(p, qsizetype(*n)));
            if (type == 0x5)
                return QVariant(QString::fromLatin1(p, qsizetype(*n)));
            if (type == 0x7)
                return QVariant(QString::fromUtf8(p, qsizetype(*n)));
            QString s(qsizetype(*n), Qt::Uninitialized);
            // Units are copied one by one from big-endian order. A character outside the basic
            // plane arrives as two surrogate units and stays that way in the QString.
            for (quint64 i = 0; i < *n; ++i)
                s[qsizetype(i)] = QChar(char16_t(be(m_data + pos + 2 * i, 2)));
            return QVariant(s);
        }
        case 0x8: {
            // Here the nibble is the byte count less one, not a power of two: 80 05 is a single
            // byte with the value 5.
            const quint64 bytes = quint64(info) + 1;
            if (bytes > 8 || !has(pos, bytes))
                return fail("bad uid");
            return QVariant(quint64(be(m_data + pos, int(bytes))));
        }
        case 0xA:
        case 0xC:
        case 0xD: {
            const auto n = count(info, pos);
            if (!n)
                return fail("bad count");
            // A dictionary stores all its key references and then all its value references, hence
            // two per entry.
            const quint64 refs = type == 0xD ? 2 : 1;
            if (*n > m_objectsEnd / (m_refSize * refs) || !has(pos, *n * m_refSize * refs))
                return fail("truncated collection");
            if (type != 0xD) {
                QVariantList list;
                // The count has been checked against the bytes present, so a small file cannot ask
                // for a huge allocation.
                list.reserve(qsizetype(*n));
                for (quint64 i = 0; i < *n; ++i) {
                    auto v = object(be(m_data + pos + i * m_refSize, m_refSize), depth + 1);
                    if (!v)
                        return std::nullopt;
                    list.append(*v);
                }
                return QVariant(list);
            }
            QVariantMap map;
            // With 3 entries and 2-byte references, the keys take 6 bytes and the values start at
            // pos + 6. Key i belongs to value i.
            const quint64 valuesAt = pos + *n * m_refSize;
            for (quint64 i = 0; i < *n; ++i) {
                auto key = object(be(m_data + pos + i * m_refSize, m_refSize), depth + 1);
                if (!key)
                    return std::nullopt;
                // QVariantMap is keyed by string, and converting other types could make distinct
                // keys collide.
                if (key->typeId() != QMetaType::QString)
                    return fail("dictionary key is not a string");
                auto v = object(be(m_data + valuesAt + i * m_refSize, m_refSize), depth + 1);
                if (!v)
                    return std::nullopt;
                map.insert(key->toString(), *v);
            }
            return QVariant(map);
        }
        default:
            return fail("unknown object type");
        }
    }

    const uchar* m_data;
    quint64 m_size;
    quint64 m_objectsEnd = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
    std::vector<quint64> m_offsets;
    std::vector<QVariant> m_cache;
    std::vector<State> m_state;
    bool m_failed = false;
};

} // namespace

std::optional<QVariant> PropertyList::read(const QByteArray& data)
{
    // Six characters choose the format; the binary reader then checks the header further and
    // rejects a version it does not accept.
    if (data.startsWith("bplist"))
        return readBinary(data);
    // Looks past leading whitespace within the first 256 bytes. A byte order mark counts as XML as
    // well, since it hides the opening bracket.
    const QByteArray head = data.left(256).trimmed();
    if (head.startsWith('<') || head.startsWith("\xEF\xBB\xBF"))
        return readXml(data);
    qCWarning(lcFoundation, "Unsupported property list format");
    return std::nullopt;
}

// A reader carries its position and failure flag, so each call makes a new one.
std::optional<QVariant> PropertyList::readXml(const QByteArray& data) { return XmlReader(data).run(); }

std::optional<QVariant> PropertyList::readBinary(const QByteArray& data) { return BinaryReader(data).run(); }
