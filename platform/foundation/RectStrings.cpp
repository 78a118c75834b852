// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/RectStrings.h"

#include <QLocale>

#include <cmath>

namespace {

// Converts points, sizes and rectangles to and from brace notation. Parsing runs a cursor over the
// text: expect() and number() skip leading space and move it forward, pair() combines them, and
// the rectangle parser nests two pairs in an outer brace. A failed step does not rewind, so the
// parsers give up at the first mismatch, and they finish with atEnd() to refuse leftovers. Writing
// goes the other way, with the rectangle text built from the point and size texts.
class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text)
    {
    }

    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }

    bool expect(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<double> number()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')
                  || c == QLatin1Char('e') || c == QLatin1Char('E')))
                break;
            ++m_pos;
        }
        bool ok = false;
        // The C locale keeps the decimal point a dot whatever language the user runs.
        const double value = QLocale::c().toDouble(QStringView(m_text).mid(start, m_pos - start), &ok);
        if (!ok || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // "{a, b}"
    std::optional<std::pair<double, double>> pair()
    {
        if (!expect('{'))
            return std::nullopt;
        const auto a = number();
        if (!a || !expect(','))
            return std::nullopt;
        const auto b = number();
        if (!b || !expect('}'))
            return std::nullopt;
        return std::make_pair(*a, *b);
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // A reference, so the string must outlive the reader.
    const QString& m_text;
    qsizetype m_pos = 0;
};

QString number(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0"
    // Picks as few digits as still read back to the same double: 0.1 gives "0.1", not a long tail
    // of digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<QRectF> rectFromString(const QString& text)
{
    Reader reader(text);
    if (!reader.expect('{'))
        return std::nullopt;
    // For "{{1, 2}, {3, 4}}" this consumes "{1, 2}" and leaves the cursor on the comma. Negative
    // sizes are accepted as written.
    const auto origin = reader.pair();
    if (!origin || !reader.expect(','))
        return std::nullopt;
    const auto size = reader.pair();
    if (!size || !reader.expect('}') || !reader.atEnd())
        return std::nullopt;
    return QRectF(origin->first, origin->second, size->first, size->second);
}

std::optional<QPointF> pointFromString(const QString& text)
{
    Reader reader(text);
    const auto p = reader.pair();
    // Trailing space is allowed, but "{1, 2} x" is refused here; "{1, 2, 3}" already fails inside
    // pair(), which wants a closing brace after the second number.
    if (!p || !reader.atEnd())
        return std::nullopt;
    return QPointF(p->first, p->second);
}

std::optional<QSizeF> sizeFromString(const QString& text)
{
    Reader reader(text);
    const auto p = reader.pair();
    if (!p || !reader.atEnd())
        return std::nullopt;
    return QSizeF(p->first, p->second);
}

QString stringFromPoint(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(number(point.x()), number(point.y()));
}

QString stringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1, %2}").arg(number(size.width()), number(size.height()));
}

QString stringFromRect(const QRectF& rect)
{
    // The inner texts bring their own braces, giving "{{1, 2}, {3, 4}}". Both are substituted in
    // one arg() call.
    return QStringLiteral("{%1, %2}").arg(stringFromPoint(rect.topLeft()), stringFromSize(rect.size()));
}
