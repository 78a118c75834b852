// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGPathParser.h"

#include <QtMath>

#include <cmath>

namespace {

// Turns SVG path text into QPainterPath segments. The scanner walks the text once from left to
// right, and parsePathData reads a command letter or reuses the previous one, pulls the arguments
// that command needs, and appends the result to the path. Between commands it carries the current
// point, the start of the subpath, the last control point and the last command, which relative
// coordinates and smooth curves depend on. Arcs go through appendArc, which rewrites them as cubic
// curves.
class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    {
    }

    void skipSpaces()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }
    // Takes at most one comma, so in "1,,2" the second comma stays and the next number fails.
    void skipSeparator()
    {
        skipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == u',')
            ++m_pos;
        skipSpaces();
    }
    // Skips spaces first, so a peek() straight after a false result sees a character that is not a
    // space.
    bool atEnd()
    {
        skipSpaces();
        return m_pos >= m_text.size();
    }
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }
    // Has no bounds check of its own; the caller must have seen a character through peek() first.
    void advance() { ++m_pos; }
    bool nextIsNumber()
    {
        skipSpaces();
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text[m_pos];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }

    // A number as the path grammar spells it ("1.5.5" is two numbers, "1e-3" one).
    bool number(double& out)
    {
        skipSpaces();
        const qsizetype start = m_pos;
        // Looks ahead with p and commits to m_pos only on success, so a failed read leaves `out`
        // untouched and consumes nothing but leading spaces.
        qsizetype p = m_pos;
        if (p < m_text.size() && (m_text[p] == u'-' || m_text[p] == u'+'))
            ++p;
        bool digits = false;
        while (p < m_text.size() && m_text[p].isDigit()) {
            ++p;
            digits = true;
        }
        if (p < m_text.size() && m_text[p] == u'.') {
            ++p;
            while (p < m_text.size() && m_text[p].isDigit()) {
                ++p;
                digits = true;
            }
        }
        // A lone sign or dot is not a number; at least one digit must stand before or after the
        // dot.
        if (!digits)
            return false;
        if (p < m_text.size() && (m_text[p] == u'e' || m_text[p] == u'E')) {
            // The exponent counts only if a digit follows it. In "2e-x" the number ends after the
            // 2 and the "e" is left for the next read.
            qsizetype q = p + 1;
            if (q < m_text.size() && (m_text[q] == u'-' || m_text[q] == u'+'))
                ++q;
            if (q < m_text.size() && m_text[q].isDigit()) {
                while (q < m_text.size() && m_text[q].isDigit())
                    ++q;
                p = q;
            }
        }
        bool ok = false;
        const double value = m_text.mid(start, p - start).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        out = value;
        m_pos = p;
        skipSeparator();
        return true;
    }

    // Arc flags may be written without separators ("a1 1 0 00 1 1").
    bool flag(bool& out)
    {
        skipSpaces();
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text[m_pos];
        if (c != u'0' && c != u'1')
            return false;
        // Exactly one character is consumed, so "00" yields two flags where number() would have
        // read a single value.
        out = c == u'1';
        ++m_pos;
        skipSeparator();
        return true;
    }

private:
    static bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
    // A view, not a copy: the text must outlive the scanner.
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

// Converts the endpoint form of an arc to a centre, a start angle and a signed sweep, then cuts
// the sweep into cubic pieces. The path must already stand at `from`, because only the following
// points are appended.
void ECSVGPathParser::appendArc(QPainterPath& path, const QPointF& from, double rx, double ry,
                                double xAxisRotationDegrees, bool largeArc, bool sweep, const QPointF& to)
{
    if (from == to)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A flat ellipse becomes a straight line; this also keeps the divisions by rx and ry below
    // away from zero.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = qDegreesToRadians(std::fmod(xAxisRotationDegrees, 360.0));
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes with the chord's midpoint as origin.
    // There `from` is (x1p, y1p) and `to` is (-x1p, -y1p).
    const double dx2 = (from.x() - to.x()) / 2, dy2 = (from.y() - to.y()) / 2;
    const double x1p = cosPhi * dx2 + sinPhi * dy2;
    const double y1p = -sinPhi * dx2 + cosPhi * dy2;
    // Radii too small for the chord grow until the arc fits.
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // For example, a chord from (0,0) to (10,0) with radii 1 gives lambda 25, so both radii grow
    // by 5 to 5 and the arc becomes a half circle.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After the radii were scaled up num is about zero and rounding can push it below; the clamp
    // keeps the square root real.
    double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
    // Two ellipses fit the same endpoints, and the sign picks the centre. With radii 10 from (0,0)
    // to (10,0), a small arc with sweep set keeps coef at 1.73 and puts the centre at (5, 8.66).
    if (largeArc == sweep)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (from.x() + to.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (from.y() + to.y()) / 2;

    // Signed angle from u to v, from their cross and dot products, between -pi and pi.
    auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // The angle is the short way round, so a full turn is added or taken off when its sign
    // disagrees with the sweep flag: -60 degrees with sweep set becomes 300.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;
    // Extreme input can overflow the squares above. This must come before the segment count, since
    // converting a non-finite value to int is undefined.
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        path.lineTo(to);
        return;
    }

    // Each piece spans at most a quarter turn, so 300 degrees gives 4 pieces of 75. The small
    // subtraction stops rounding from adding a piece to an exact multiple of 90 degrees.
    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / segments;
    // Length of the control arms on the unit circle, about 0.552 for a quarter turn. It takes the
    // sign of step, so the arms also point the right way on negative sweeps.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // Takes a point on the unit circle plus an offset, stretches it by the radii, rotates it and
    // moves it to the centre.
    auto pointAt = [&](double t, double dxs, double dys) {
        const double ex = rx * (std::cos(t) + dxs), ey = ry * (std::sin(t) + dys);
        return QPointF(cx + cosPhi * ex - sinPhi * ey, cy + sinPhi * ex + cosPhi * ey);
    };
    double t = theta1;
    for (int i = 0; i < segments; ++i) {
        const double t2 = t + step;
        const QPointF c1 = pointAt(t, -k * std::sin(t), k * std::cos(t));
        const QPointF c2 = pointAt(t2, k * std::sin(t2), -k * std::cos(t2));
        // The last piece ends on `to` itself, so rounding leaves no gap before the next command.
        const QPointF end = i == segments - 1 ? to : pointAt(t2, 0, 0);
        path.cubicTo(c1, c2, end);
        t = t2;
    }
}

QPainterPath ECSVGPathParser::parsePathData(QStringView data, bool* ok, qint64 maximumElements, bool* exceeded)
{
    if (exceeded)
        *exceeded = false;
    QPainterPath path;
    Scanner s(data);
    QPointF current, subpathStart, lastControl;
    QChar lastCommand;
    bool good = true;
    bool haveMove = false;

    while (!s.atEnd()) {
        QChar cmd = s.peek();
        if (cmd.isLetter()) {
            // A number with no command to repeat, at the start or after a close, is a syntax
            // error.
            s.advance();
        } else if (lastCommand.isNull() || lastCommand == u'z' || lastCommand == u'Z') {
            good = false;
            break;
        } else {
            // Repeated arguments repeat the command; after a move they are line segments.
            cmd = lastCommand == u'M' ? QChar(u'L') : lastCommand == u'm' ? QChar(u'l') : lastCommand;
        }
        const bool rel = cmd.isLower();
        // Absolute commands add a zero base, so the cases below share one formula for both forms.
        const QPointF base = rel ? current : QPointF();
        const char16_t c = cmd.toUpper().unicode();
        if (!haveMove && c != u'M') {
            good = false;
            break;
        }
        double a = 0, b = 0, c1 = 0, d1 = 0, e = 0, f = 0;
        bool complete = true;
        switch (c) {
        case u'M':
            // The && chain reads arguments in order and stops at the first failure, before
            // `current` or the path has changed.
            if (!(s.number(a) && s.number(b))) {
                complete = false;
                break;
            }
            current = base + QPointF(a, b);
            path.moveTo(current);
            subpathStart = current;
            lastControl = current;
            haveMove = true;
            break;
        case u'L':
            if (!(s.number(a) && s.number(b))) {
                complete = false;
                break;
            }
            current = base + QPointF(a, b);
            path.lineTo(current);
            break;
        case u'H':
            if (!s.number(a)) {
                complete = false;
                break;
            }
            current.setX(rel ? current.x() + a : a);
            path.lineTo(current);
            break;
        case u'V':
            if (!s.number(a)) {
                complete = false;
                break;
            }
            current.setY(rel ? current.y() + a : a);
            path.lineTo(current);
            break;
        case u'C': {
            if (!(s.number(a) && s.number(b) && s.number(c1) && s.number(d1) && s.number(e) && s.number(f))) {
                complete = false;
                break;
            }
            const QPointF p1 = base + QPointF(a, b), p2 = base + QPointF(c1, d1), p3 = base + QPointF(e, f);
            path.cubicTo(p1, p2, p3);
            lastControl = p2;
            current = p3;
            break;
        }
        case u'S': {
            if (!(s.number(c1) && s.number(d1) && s.number(e) && s.number(f))) {
                complete = false;
                break;
            }
            const QChar prev = lastCommand.toUpper();
            // Mirrors the last control point about the current point. With current (10,0) and last
            // control (10,10) the new one is (10,-10); after a command that is no cubic, the
            // current point itself is used.
            const QPointF p1 = (prev == u'C' || prev == u'S') ? 2 * current - lastControl : current;
            const QPointF p2 = base + QPointF(c1, d1), p3 = base + QPointF(e, f);
            path.cubicTo(p1, p2, p3);
            lastControl = p2;
            current = p3;
            break;
        }
        case u'Q': {
            if (!(s.number(a) && s.number(b) && s.number(e) && s.number(f))) {
                complete = false;
                break;
            }
            const QPointF p1 = base + QPointF(a, b), p2 = base + QPointF(e, f);
            path.quadTo(p1, p2);
            lastControl = p1;
            current = p2;
            break;
        }
        case u'T': {
            if (!(s.number(e) && s.number(f))) {
                complete = false;
                break;
            }
            const QChar prev = lastCommand.toUpper();
            const QPointF p1 = (prev == u'Q' || prev == u'T') ? 2 * current - lastControl : current;
            const QPointF p2 = base + QPointF(e, f);
            path.quadTo(p1, p2);
            // Stores the implied control point, so a chain of T commands keeps mirroring from one
            // to the next.
            lastControl = p1;
            current = p2;
            break;
        }
        case u'A': {
            bool large = false, sweep = false;
            if (!(s.number(a) && s.number(b) && s.number(c1) && s.flag(large) && s.flag(sweep) && s.number(e)
                  && s.number(f))) {
                complete = false;
                break;
            }
            const QPointF to = base + QPointF(e, f);
            appendArc(path, current, a, b, c1, large, sweep, to);
            current = to;
            break;
        }
        case u'Z':
            path.closeSubpath();
            // A relative command after the close measures from the start of the subpath.
            current = subpathStart;
            break;
        default:
            complete = false;
        }
        if (!complete) {
            good = false;
            break;
        }
        // Tested after each command, so the path passes the limit by no more than one command's
        // elements before it is dropped.
        if (path.elementCount() > maximumElements) {
            if (exceeded)
                *exceeded = true;
            if (ok)
                *ok = false;
            return {};
        }
        // Holds the command as carried out, not as written: in "M0 0 5 5 9 9" it is L from the
        // second pair on.
        lastCommand = cmd;
        if (c != u'C' && c != u'S' && c != u'Q' && c != u'T')
            lastControl = current;
    }
    if (ok)
        *ok = good;
    return path;
}
