// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Formats numbers for fields and parses what users type. Parsing accepts the locale's
// decimal separator (and '.' as a fallback), an optional suffix such as a unit abbreviation,
// and surrounding spaces; anything else — empty text, stray characters, infinities — is
// refused with nullopt rather than read as 0.
class ECNumberFormatter {
public:
    ECNumberFormatter() = default;

    void setMinimumIntegerDigits(int digits) { m_minimumIntegerDigits = qMax(0, digits); }
    int minimumFractionDigits() const { return m_minimumFractionDigits; }
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    void setAllowsFloats(bool allows) { m_allowsFloats = allows; }
    // Appended after a space when formatting; optional when parsing.
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString& suffix) { m_suffix = suffix; }
    // Whether format() appends the suffix (fields that draw it themselves turn it off).
    void setFormatsSuffix(bool formats) { m_formatsSuffix = formats; }
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    QString format(double value) const;
    std::optional<double> parse(const QString& text) const;

private:
    int m_minimumIntegerDigits = 1;
    int m_minimumFractionDigits = 0;
    int m_maximumFractionDigits = 2;
    bool m_allowsFloats = true;
    QString m_suffix;
    bool m_formatsSuffix = true;
    QLocale m_locale;
};
