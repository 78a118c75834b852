// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPathDataParser.h"

#include <cmath>

namespace {

// Turns path data text, in the command letters of SVG paths, into a QPainterPath. Reader walks the
// text once and hands out command letters and numbers, skipping spaces and commas. The parse loop
// takes one letter, then repeats its segment for as long as a number follows. The current point,
// subpath start, last control point and previous command carry over between segments, since
// relative and smooth commands depend on them.
class Reader {
public:
    explicit Reader(const QString& text)
        : m_text(text)
    {
    }

    void skipSeparators()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos).isSpace() || m_text.at(m_pos) == QLatin1Char(',')))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    // Tells whether the last command repeats: a digit, sign or dot can only begin another set of
    // its arguments.
    bool nextIsNumber()
    {
        skipSeparators();
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text.at(m_pos);
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    }
    // Does no bounds check or skipping; atEnd must have just returned false.
    QChar command() { return m_text.at(m_pos++); }
    // Takes the longest run that looks like a number, so separators are optional: "10-5" gives 10
    // and -5, "1.5.5" gives 1.5 and .5.
    bool number(double* out)
    {
        skipSeparators();
        const int start = m_pos;
        if (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+')))
            ++m_pos;
        bool dot = false, digits = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isDigit()) {
                digits = true;
            } else if (c == QLatin1Char('.') && !dot) {
                dot = true;
            } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits) {
                // The exponent's sign is consumed here, as a sign met elsewhere ends the number.
                ++m_pos;
                if (m_pos < m_text.size()
                    && (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+')))
                    ++m_pos;
                continue;
            } else {
                break;
            }
            ++m_pos;
        }
        bool ok = false;
        *out = QStringView(m_text).mid(start, m_pos - start).toDouble(&ok);
        // A lone sign or dot fails, and so does a value too large for a double, such as 1e999.
        return ok && digits && std::isfinite(*out);
    }
    int position() const { return m_pos; }

private:
    // A reference, so the text must outlive the reader.
    const QString& m_text;
    int m_pos = 0;
};

} // namespace

// Writes to path on both outcomes: the whole result on success, an empty path on failure, never a
// partial one. error may be null, path may not. Empty data succeeds with an empty path.
bool ECPathDataParser::parse(const QString& data, QPainterPath* path, QString* error)
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    Reader reader(data);
    QPointF current, start, lastControl;
    QChar previous;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        *path = QPainterPath();
        return false;
    };
    while (!reader.atEnd()) {
        const QChar cmd = reader.command();
        const bool relative = cmd.isLower();
        const QChar upper = cmd.toUpper();
        // Offsets are added to the current point, which moves only once a segment is complete.
        // From (10,10), "c 1 1 2 2 3 3" has its controls at (11,11) and (12,12) and ends at
        // (13,13).
        auto point = [&](QPointF* p) {
            double x = 0, y = 0;
            if (!reader.number(&x) || !reader.number(&y))
                return false;
            *p = QPointF(x, y) + (relative ? current : QPointF());
            return true;
        };
        bool first = true;
        // The body runs before the test for numbers, so a command lacking its arguments fails
        // instead of being skipped.
        do {
            // Closing takes no arguments, so it leaves the loop at once. A number after it is then
            // read as a command and rejected.
            if (upper == QLatin1Char('Z')) {
                result.closeSubpath();
                // A relative command after closing counts from the subpath's start.
                current = start;
                break;
            }
            if (upper == QLatin1Char('M')) {
                QPointF p;
                if (!point(&p))
                    return fail(QStringLiteral("bad move at %1").arg(reader.position()));
                if (first) {
                    result.moveTo(p);
                    start = p;
                } else {
                    result.lineTo(p); // further pairs after a move are lines
                }
                current = p;
            } else if (upper == QLatin1Char('L')) {
                QPointF p;
                if (!point(&p))
                    return fail(QStringLiteral("bad line at %1").arg(reader.position()));
                result.lineTo(p);
                current = p;
            } else if (upper == QLatin1Char('H') || upper == QLatin1Char('V')) {
                double v = 0;
                if (!reader.number(&v))
                    return fail(QStringLiteral("bad coordinate at %1").arg(reader.position()));
                // Starts from the current point, so the other axis keeps its value.
                QPointF p = current;
                if (upper == QLatin1Char('H'))
                    p.setX(relative ? current.x() + v : v);
                else
                    p.setY(relative ? current.y() + v : v);
                result.lineTo(p);
                current = p;
            } else if (upper == QLatin1Char('C') || upper == QLatin1Char('S')) {
                QPointF c1, c2, p;
                if (upper == QLatin1Char('C')) {
                    if (!point(&c1))
                        return fail(QStringLiteral("bad curve at %1").arg(reader.position()));
                } else {
                    // A smooth curve mirrors the last control point about the current point: (8,3)
                    // about (10,0) gives (12,-3). After anything but a cubic, the current point
                    // itself is the control.
                    const bool follows
                        = previous.toUpper() == QLatin1Char('C') || previous.toUpper() == QLatin1Char('S');
                    c1 = follows ? 2 * current - lastControl : current;
                }
                if (!point(&c2) || !point(&p))
                    return fail(QStringLiteral("bad curve at %1").arg(reader.position()));
                result.cubicTo(c1, c2, p);
                lastControl = c2;
                current = p;
            } else if (upper == QLatin1Char('Q') || upper == QLatin1Char('T')) {
                QPointF c, p;
                if (upper == QLatin1Char('Q')) {
                    if (!point(&c))
                        return fail(QStringLiteral("bad curve at %1").arg(reader.position()));
                } else {
                    // lastControl is shared with the cubics, so only a preceding quadratic may be
                    // mirrored.
                    const bool follows
                        = previous.toUpper() == QLatin1Char('Q') || previous.toUpper() == QLatin1Char('T');
                    c = follows ? 2 * current - lastControl : current;
                }
                if (!point(&p))
                    return fail(QStringLiteral("bad curve at %1").arg(reader.position()));
                result.quadTo(c, p);
                // For T this is the mirrored point, so a chain of T segments keeps mirroring from
                // one to the next.
                lastControl = c;
                current = p;
            } else {
                return fail(QStringLiteral("unknown command '%1'").arg(cmd));
            }
            // Set within the loop so that repeated S or T arguments see their own command as the
            // previous one.
            previous = cmd;
            first = false;
        } while (reader.nextIsNumber());
        // Needed for Z, which breaks out before the assignment above; otherwise an S after "C ...
        // Z" would mirror a control point of the closed subpath.
        previous = cmd;
    }
    *path = result;
    return true;
}
