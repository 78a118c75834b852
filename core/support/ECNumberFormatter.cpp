// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECNumberFormatter.h"

#include <cmath>

// Turns numbers into field text and typed text back into numbers. format prints the maximum
// fraction digits in the locale, then trims zeros, pads the integer part, settles the sign and
// adds the suffix, in that order. parse takes the suffix off before it tries the locale and then
// the C locale. The two fraction setters keep the minimum no larger than the maximum by moving the
// other limit, so the later call wins.
void ECNumberFormatter::setMinimumFractionDigits(int digits)
{
    m_minimumFractionDigits = qBound(0, digits, 15);
    m_maximumFractionDigits = qMax(m_maximumFractionDigits, m_minimumFractionDigits);
}

void ECNumberFormatter::setMaximumFractionDigits(int digits)
{
    m_maximumFractionDigits = qBound(0, digits, 15);
    m_minimumFractionDigits = qMin(m_minimumFractionDigits, m_maximumFractionDigits);
}

QString ECNumberFormatter::format(double value) const
{
    if (!std::isfinite(value))
        return {};
    const int maxFraction = m_allowsFloats ? m_maximumFractionDigits : 0;
    const int minFraction = m_allowsFloats ? m_minimumFractionDigits : 0;
    QLocale locale = m_locale;
    // Without group separators, the characters before the decimal point are just the integer
    // digits, which the padding below counts.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', maxFraction);

    const QString decimal = locale.decimalPoint();
    int point = text.indexOf(decimal);
    if (point >= 0) {
        // Drop trailing zeros down to the minimum fraction digits.
        int keep = text.size();
        // With a minimum of 0, "12.50" is cut to "12.5", while "12.00" loses its zeros and then
        // the bare point, giving "12".
        const int minEnd = point + decimal.size() + minFraction;
        while (keep > minEnd && text.at(keep - 1) == locale.zeroDigit().at(0))
            --keep;
        if (keep == point + decimal.size())
            keep = point;
        text.truncate(keep);
    }

    // Integer digits: pad to the minimum, or drop a lone leading zero when none are wanted.
    const bool negative = text.startsWith(locale.negativeSign());
    QString body = negative ? text.mid(locale.negativeSign().size()) : text;
    point = body.indexOf(decimal);
    int integerDigits = point >= 0 ? int(point) : int(body.size());
    while (integerDigits < m_minimumIntegerDigits) {
        body.prepend(locale.zeroDigit());
        ++integerDigits;
    }
    // "0.5" becomes ".5", but a plain "0" has no point and stays, so the text never ends up empty.
    if (m_minimumIntegerDigits == 0 && point > 0 && body.left(point) == locale.zeroDigit())
        body.remove(0, point);

    // "-0" (a negative value rounded away) reads as 0.
    bool allZero = true;
    for (QChar c : body) {
        if (c.isDigit() && c.digitValue() != 0) {
            allZero = false;
            break;
        }
    }
    text = (negative && !allZero) ? locale.negativeSign() + body : body;
    if (m_formatsSuffix && !m_suffix.isEmpty())
        text += QLatin1Char(' ') + m_suffix;
    return text;
}

std::optional<double> ECNumberFormatter::parse(const QString& input) const
{
    QString text = input.trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-')); // typographic minus
    if (!m_suffix.isEmpty() && text.endsWith(m_suffix, Qt::CaseInsensitive)) {
        text.chop(m_suffix.size());
        text = text.trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;
    // Exponents and hex are not what a person types into a size field.
    for (QChar c : text) {
        // The suffix is already off: with the suffix "mm", "12 mm" passes and "12 in" is refused.
        if (c.isLetter())
            return std::nullopt;
    }

    bool ok = false;
    double value = m_locale.toDouble(text, &ok);
    // The locale goes first, so its reading wins where both would accept the text.
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Without floats, "3.0" passes as 3 and "3.5" is refused, not rounded.
    if (!m_allowsFloats && value != std::trunc(value))
        return std::nullopt;
    return value;
}
