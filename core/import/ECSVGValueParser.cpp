// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ECSVGValueParser.h"

#include <QHash>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Splits a leading number from `text`; `rest` is what follows.
bool leadingNumber(QStringView text, double& value, QStringView& rest)
{
    qsizetype p = 0;
    if (p < text.size() && (text[p] == u'-' || text[p] == u'+'))
        ++p;
    bool digits = false;
    while (p < text.size() && text[p].isDigit()) {
        ++p;
        digits = true;
    }
    if (p < text.size() && text[p] == u'.') {
        ++p;
        while (p < text.size() && text[p].isDigit()) {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return false;
    // The exponent is taken only when a digit follows it. In "1e3" the number is 1000, but in
    // "2em" the "e" is followed by "m", so the value is 2 and "em" is left over for the unit.
    if (p < text.size() && (text[p] == u'e' || text[p] == u'E')) {
        qsizetype q = p + 1;
        if (q < text.size() && (text[q] == u'-' || text[q] == u'+'))
            ++q;
        if (q < text.size() && text[q].isDigit()) {
            while (q < text.size() && text[q].isDigit())
                ++q;
            p = q;
        }
    }
    bool ok = false;
    // Only the scanned prefix is converted. A number too large for a double, such as "1e999", is
    // refused here, which keeps infinities out of the values built from this function.
    value = text.left(p).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // The rest is a view into the caller's text, so that text must outlive it. It is written on
    // success only.
    rest = text.mid(p);
    return true;
}

// The table is built on the first call and shared afterwards. Keys are lower-cased, so a lookup
// must pass lower-cased text too.
const QHash<QString, QRgb>& namedColors()
{
    static const QHash<QString, QRgb> colors = [] {
        QHash<QString, QRgb> map;
        for (const QString& name : QColor::colorNames())
            map.insert(name.toLower(), QColor::fromString(name).rgb());
        return map;
    }();
    return colors;
}

// Clamping comes before rounding, so 300 gives 255 and -5 gives 0. Halves round up in this range:
// 127.5 becomes 128.
int clampByte(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

} // namespace

// The whole text must be one number apart from outer white space. "12px" gives nothing because
// "px" is left over.
std::optional<double> ECSVGValueParser::parseNumber(QStringView text)
{
    text = text.trimmed();
    double value = 0;
    QStringView rest;
    if (!leadingNumber(text, value, rest) || !rest.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<ECSVGValueParser::Length> ECSVGValueParser::parseLength(QStringView text)
{
    text = text.trimmed();
    Length length;
    QStringView rest;
    if (!leadingNumber(text, length.value, rest))
        return std::nullopt;
    // White space between number and unit is dropped, so "12 px" reads like "12px".
    rest = rest.trimmed();
    static const QHash<QString, LengthUnit> units {
        { QString(), UnitNone },          { QStringLiteral("%"), UnitPercent }, { QStringLiteral("em"), UnitEm },
        { QStringLiteral("ex"), UnitEx }, { QStringLiteral("px"), UnitPx },     { QStringLiteral("pt"), UnitPt },
        { QStringLiteral("pc"), UnitPc }, { QStringLiteral("mm"), UnitMm },     { QStringLiteral("cm"), UnitCm },
        { QStringLiteral("in"), UnitIn },
    };
    // Units match in any letter case, and a bare number matches the entry for no unit. An unknown
    // unit refuses the whole length instead of passing its number on without a unit.
    const auto it = units.constFind(rest.toString().toLower());
    if (it == units.constEnd())
        return std::nullopt;
    length.unit = it.value();
    return length;
}

double ECSVGValueParser::lengthToUserUnits(const Length& length, double percentBase, double fontSize)
{
    // One user unit is one CSS pixel: 96 per inch.
    switch (length.unit) {
    case UnitNone:
    case UnitPx:
        return length.value;
    case UnitPercent:
        // With a base of 200, 50% comes to 100 units. The caller chooses the base, for example a
        // width for one attribute and a height for another.
        return length.value * percentBase / 100.0;
    case UnitEm:
        return length.value * fontSize;
    case UnitEx:
        // No font metrics are available here, so an ex counts as half the font size: 1ex at size
        // 16 is 8 units.
        return length.value * fontSize / 2;
    case UnitPt:
        // A point is 1/72 inch, so 12pt is 12 * 96 / 72 = 16 units. The cases below convert
        // through the inch in the same way.
        return length.value * 96.0 / 72.0;
    case UnitPc:
        return length.value * 16.0;
    case UnitMm:
        return length.value * 96.0 / 25.4;
    case UnitCm:
        return length.value * 96.0 / 2.54;
    case UnitIn:
        return length.value * 96.0;
    }
    return length.value;
}

// Reads numbers until the text ends or something else turns up. Numbers read before a fault are
// still returned, so a caller that needs the complete list must look at `ok`. Empty text is a
// good, empty list.
QList<double> ECSVGValueParser::parseNumberList(QStringView text, bool* ok)
{
    QList<double> numbers;
    bool good = true;
    text = text.trimmed();
    while (!text.isEmpty()) {
        double value = 0;
        QStringView rest;
        if (!leadingNumber(text, value, rest)) {
            good = false;
            break;
        }
        numbers.append(value);
        // Separators are optional where the next number is recognisable: "10-5" gives 10 and -5.
        // One comma is skipped per number, so "1,,2" stops at the second comma with only 1 in the
        // list, while a trailing comma is accepted.
        text = rest.trimmed();
        if (text.startsWith(u','))
            text = text.mid(1).trimmed();
    }
    if (ok)
        *ok = good;
    return numbers;
}

std::optional<QColor> ECSVGValueParser::parseColor(QStringView text)
{
    text = text.trimmed();
    // "#cd853f icc-color(…)": the sRGB colour before the profile colour is the one shown.
    if (const qsizetype icc = text.indexOf(QLatin1String("icc-color("), 0, Qt::CaseInsensitive); icc > 0)
        text = text.left(icc).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(u'#')) {
        const QStringView hex = text.mid(1);
        // The digits are checked one by one because toULongLong() in base 16 also takes a plus
        // sign or a "0x" prefix, which are not part of a hex colour.
        for (QChar c : hex)
            if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7f)
                return std::nullopt;
        bool ok = false;
        const quint64 value = hex.toULongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        // A short digit is doubled by multiplying by 17: for "#f80" the channels are 15 * 17 =
        // 255, 8 * 17 = 136 and 0.
        auto nibble = [&](int shift) { return int((value >> shift) & 0xf) * 17; };
        auto byte = [&](int shift) { return int((value >> shift) & 0xff); };
        // The number of digits picks the form, not the value, as "#000" and "#000000" convert to
        // the same number. With 4 or 8 digits the last one or two are the alpha.
        switch (hex.size()) {
        case 3:
            return QColor(nibble(8), nibble(4), nibble(0));
        case 4:
            return QColor(nibble(12), nibble(8), nibble(4), nibble(0));
        case 6:
            return QColor(byte(16), byte(8), byte(0));
        case 8:
            return QColor(byte(24), byte(16), byte(8), byte(0));
        default:
            return std::nullopt;
        }
    }
    const QString lower = text.toString().toLower();
    // This is answered before the name table, whose entries come back through QColor::fromRgb(),
    // which drops alpha and makes them opaque.
    if (lower == QLatin1String("transparent"))
        return QColor(0, 0, 0, 0);
    const qsizetype open = lower.indexOf(u'(');
    if (open > 0) {
        const QString function = lower.left(open).trimmed();
        if (!lower.endsWith(u')'))
            return std::nullopt;
        // Takes what lies between the parentheses: for "rgb(1,2,3)" the opening one is at 3 and
        // the size is 10, so 5 characters from position 4 are read.
        QString inner = lower.mid(open + 1, lower.size() - open - 2);
        // Both the comma form and the space form with "/ alpha".
        QStringList parts;
        if (inner.contains(u',')) {
            parts = inner.split(u',');
            if (inner.contains(u'/'))
                return std::nullopt;
        } else {
            const QStringList halves = inner.split(u'/');
            if (halves.size() > 2)
                return std::nullopt;
            // In "255 0 0 / 50%" the left half gives three parts and the right half becomes the
            // fourth, so both forms continue with the same list.
            parts = halves[0].simplified().split(u' ', Qt::SkipEmptyParts);
            if (halves.size() == 2) {
                if (parts.size() != 3)
                    return std::nullopt;
                parts.append(halves[1]);
            }
        }
        for (QString& part : parts)
            part = part.trimmed();
        if (parts.size() != 3 && parts.size() != 4)
            return std::nullopt;
        auto component = [](const QString& part, bool* percent) -> std::optional<double> {
            QString t = part;
            *percent = t.endsWith(u'%');
            if (*percent)
                t.chop(1);
            // parseNumber() refuses leftovers, so a component with a unit, such as "10px", fails
            // the whole colour.
            return parseNumber(t);
        };
        double alpha = 1;
        if (parts.size() == 4) {
            bool percent = false;
            const auto a = component(parts[3], &percent);
            if (!a)
                return std::nullopt;
            // Alpha may be a fraction or a percentage: 50% and 0.5 are the same, and 1.7 is cut to
            // 1.
            alpha = std::clamp(percent ? *a / 100 : *a, 0.0, 1.0);
        }
        if (function == QLatin1String("rgb") || function == QLatin1String("rgba")) {
            int channels[3];
            bool firstPercent = false;
            for (int i = 0; i < 3; ++i) {
                bool percent = false;
                const auto v = component(parts[i], &percent);
                if (!v)
                    return std::nullopt;
                // Numbers and percentages do not mix.
                if (i == 0)
                    firstPercent = percent;
                else if (percent != firstPercent)
                    return std::nullopt;
                // A percentage is scaled to the byte range first: 50% is 127.5 and rounds to 128.
                channels[i] = clampByte(percent ? *v * 255.0 / 100.0 : *v);
            }
            QColor color(channels[0], channels[1], channels[2]);
            color.setAlphaF(float(alpha));
            return color;
        }
        if (function == QLatin1String("hsl") || function == QLatin1String("hsla")) {
            QString hueText = parts[0];
            double unit = 1;
            // "grad" must be tested before "rad", since "100grad" ends with both. The factor turns
            // the number into degrees: 100grad * 0.9 and 0.25turn * 360 are both 90. A bare number
            // is in degrees already.
            if (hueText.endsWith(QLatin1String("deg")))
                hueText.chop(3);
            else if (hueText.endsWith(QLatin1String("grad")))
                hueText.chop(4), unit = 0.9;
            else if (hueText.endsWith(QLatin1String("rad")))
                hueText.chop(3), unit = 180.0 / M_PI;
            else if (hueText.endsWith(QLatin1String("turn")))
                hueText.chop(4), unit = 360;
            const auto hue = parseNumber(hueText);
            bool sp = false, lp = false;
            const auto saturation = component(parts[1], &sp);
            const auto lightness = component(parts[2], &lp);
            if (!hue || !saturation || !lightness || !sp || !lp)
                return std::nullopt;
            // fmod() keeps the sign, so a hue of -30 stays -30 and is then lifted to 330, as
            // fromHslF() expects a fraction from 0 to 1.
            double h = std::fmod(*hue * unit, 360.0);
            if (h < 0)
                h += 360;
            const double s = std::clamp(*saturation / 100, 0.0, 1.0);
            const double l = std::clamp(*lightness / 100, 0.0, 1.0);
            QColor color = QColor::fromHslF(float(h / 360.0), float(s), float(l));
            // Converted so that the answer is in RGB form like the colours of the other branches.
            color = color.toRgb();
            color.setAlphaF(float(alpha));
            return color;
        }
        return std::nullopt;
    }
    const auto it = namedColors().constFind(lower);
    if (it != namedColors().constEnd())
        return QColor::fromRgb(it.value());
    return std::nullopt;
}

// Reads "name(numbers)" items until the text is used up; one bad item refuses the whole list.
// Empty text gives the identity.
std::optional<QTransform> ECSVGValueParser::parseTransform(QStringView text)
{
    // Qt's product applies its left factor first. For "translate(10) scale(2)" the point x = 3 is
    // scaled to 6 and then moved to 16.
    QTransform result;
    text = text.trimmed();
    while (!text.isEmpty()) {
        const qsizetype open = text.indexOf(u'(');
        const qsizetype close = text.indexOf(u')');
        if (open <= 0 || close < open)
            return std::nullopt;
        // Names are compared with their letter case, unlike units and colours, so "skewx" is
        // refused.
        const QString name = text.left(open).trimmed().toString();
        bool ok = false;
        const QList<double> a = parseNumberList(text.mid(open + 1, close - open - 1), &ok);
        if (!ok)
            return std::nullopt;
        QTransform t;
        if (name == QLatin1String("matrix") && a.size() == 6) {
            t = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (name == QLatin1String("translate") && (a.size() == 1 || a.size() == 2)) {
            // A missing second number is 0 for a translation, but repeats the first for a scale,
            // so "scale(2)" is uniform.
            t.translate(a[0], a.value(1, 0));
        } else if (name == QLatin1String("scale") && (a.size() == 1 || a.size() == 2)) {
            t.scale(a[0], a.value(1, a[0]));
        } else if (name == QLatin1String("rotate") && (a.size() == 1 || a.size() == 3)) {
            // QTransform's methods put the new step before the existing ones, so a point is first
            // moved by minus the centre, then rotated, then moved back. The centre itself stays
            // where it is.
            if (a.size() == 3)
                t.translate(a[1], a[2]);
            t.rotate(a[0]);
            if (a.size() == 3)
                t.translate(-a[1], -a[2]);
        } else if (name == QLatin1String("skewX") && a.size() == 1) {
            // The horizontal shear adds tan(angle) * y to x: at 45 degrees the point (0, 10) moves
            // to (10, 10).
            t.shear(std::tan(qDegreesToRadians(a[0])), 0);
        } else if (name == QLatin1String("skewY") && a.size() == 1) {
            t.shear(0, std::tan(qDegreesToRadians(a[0])));
        } else {
            return std::nullopt;
        }
        // Each listed transform applies inside the ones before it.
        result = t * result;
        text = text.mid(close + 1).trimmed();
        if (text.startsWith(u','))
            text = text.mid(1).trimmed();
    }
    // Finite arguments can still overflow when multiplied, as two "scale(1e200)" in a row do, so
    // the finished matrix is checked as well.
    const double values[] = { result.m11(), result.m12(), result.m21(), result.m22(), result.dx(), result.dy() };
    for (double v : values)
        if (!std::isfinite(v))
            return std::nullopt;
    return result;
}

QString ECSVGValueParser::parseUrlReference(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(QLatin1String("url(")))
        return {};
    // Text after the first closing parenthesis is ignored, so "url(#a) red" gives "a".
    const qsizetype close = text.indexOf(u')');
    if (close < 0)
        return {};
    // The 4 skips "url(". With quotes, the first and last characters are cut off before the "#" is
    // looked for.
    QStringView inner = text.mid(4, close - 4).trimmed();
    if (inner.size() >= 2 && (inner.front() == u'"' || inner.front() == u'\''))
        inner = inner.mid(1, inner.size() - 2).trimmed();
    // Only a reference starting with "#" has an id to give; a path before the "#" makes the answer
    // empty.
    if (!inner.startsWith(u'#'))
        return {};
    return inner.mid(1).toString();
}
