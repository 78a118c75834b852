// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECMeasurementUnits.h"

#include <QtTest>

// Checks the conversion between points and the display units, and the number formatter that turns
// values into text and back. Most tests are tables, and the two declarations here let the unit and
// the optional number travel through them as column types. Text that can't be read gives an empty
// optional, so the tests tell no value apart from zero. Rounding happens in the text only, which
// is why the round trip allows a small error where the conversions allow next to none.
Q_DECLARE_METATYPE(ECMeasurementUnit)
Q_DECLARE_METATYPE(std::optional<double>)

class TestMeasurementUnits : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void storedNumbers();
    void format_data();
    void format();
    void parse_data();
    void parse();
    void formattedTextParsesBack();
    void integerOnlyAndDigitLimits();
};

void TestMeasurementUnits::conversions_data()
{
    QTest::addColumn<ECMeasurementUnit>("unit");
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("value");
    QTest::newRow("points") << ECMeasurementUnit::Points << 36.0 << 36.0;
    QTest::newRow("pixels at 72 ppi") << ECMeasurementUnit::Pixels << 36.0 << 36.0;
    // 72 points make an inch, and the metric rows follow from 25.4 mm to the inch.
    QTest::newRow("one inch") << ECMeasurementUnit::Inches << 72.0 << 1.0;
    QTest::newRow("one inch in mm") << ECMeasurementUnit::Millimeters << 72.0 << 25.4;
    QTest::newRow("one inch in cm") << ECMeasurementUnit::Centimeters << 72.0 << 2.54;
    QTest::newRow("one pica") << ECMeasurementUnit::Picas << 12.0 << 1.0;
    // 595.2755905511812 / 72 * 25.4 gives 210; the long fraction is needed to stay within the
    // tolerance of 1e-9.
    QTest::newRow("A4 width in mm") << ECMeasurementUnit::Millimeters << 595.2755905511812 << 210.0;
    // Coordinates can lie left of or above the origin, so the sign must survive in both
    // directions.
    QTest::newRow("negative origin") << ECMeasurementUnit::Centimeters << -72.0 << -2.54;
}

void TestMeasurementUnits::conversions()
{
    QFETCH(ECMeasurementUnit, unit);
    QFETCH(double, points);
    QFETCH(double, value);
    // The same row is run both ways, so the two functions are held to be inverses. The difference
    // is compared with a fixed limit because the factors aren't exact in binary.
    QVERIFY(qAbs(ECMeasurementUnits::convertFromPoints(points, unit) - value) < 1e-9);
    QVERIFY(qAbs(ECMeasurementUnits::convertToPoints(value, unit) - points) < 1e-9);
}

void TestMeasurementUnits::storedNumbers()
{
    QCOMPARE(ECMeasurementUnits::allUnits().size(), 6);
    // The number of a unit must lead back to the same unit, since that is how a stored choice is
    // read. The numbers just outside, -1 and 6, give nothing instead of a wrong unit.
    for (ECMeasurementUnit unit : ECMeasurementUnits::allUnits())
        QCOMPARE(ECMeasurementUnits::unitFromInt(int(unit)), std::optional<ECMeasurementUnit>(unit));
    QVERIFY(!ECMeasurementUnits::unitFromInt(-1));
    QVERIFY(!ECMeasurementUnits::unitFromInt(6));
}

void TestMeasurementUnits::format_data()
{
    QTest::addColumn<ECMeasurementUnit>("unit");
    QTest::addColumn<bool>("withAbbreviation");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole mm") << ECMeasurementUnit::Millimeters << false << "en_US" << 210.0 << "210";
    // Two fraction digits at most: 12.345678 is rounded to 12.35, not cut to 12.34.
    QTest::newRow("mm rounds to 2 digits")
        << ECMeasurementUnit::Millimeters << false << "en_US" << 12.345678 << "12.35";
    QTest::newRow("trailing zeros dropped") << ECMeasurementUnit::Centimeters << false << "en_US" << 2.5 << "2.5";
    // Inches get one digit more, so 1.23456 becomes 1.235; an inch is a coarse unit and two digits
    // would lose more.
    QTest::newRow("inches keep 3 digits") << ECMeasurementUnit::Inches << false << "en_US" << 1.23456 << "1.235";
    QTest::newRow("leading zero kept") << ECMeasurementUnit::Points << false << "en_US" << 0.25 << "0.25";
    // A separator for thousands is left out, as it could be mistaken for a decimal point in
    // another locale.
    QTest::newRow("no group separator") << ECMeasurementUnit::Points << false << "en_US" << 12345.5 << "12345.5";
    // -0.001 rounds to zero at two digits, and the sign must go with it, or the field would show
    // -0.
    QTest::newRow("minus zero is zero") << ECMeasurementUnit::Points << false << "en_US" << -0.001 << "0";
    QTest::newRow("negative") << ECMeasurementUnit::Points << false << "en_US" << -3.5 << "-3.5";
    QTest::newRow("with abbreviation") << ECMeasurementUnit::Millimeters << true << "en_US" << 12.5 << "12.5 mm";
    QTest::newRow("German decimal comma") << ECMeasurementUnit::Millimeters << true << "de_DE" << 12.5 << "12,5 mm";
    // Infinity has no useful text, so the result is empty.
    QTest::newRow("infinite gives nothing") << ECMeasurementUnit::Points << false << "en_US" << qInf() << "";
}

void TestMeasurementUnits::format()
{
    QFETCH(ECMeasurementUnit, unit);
    QFETCH(bool, withAbbreviation);
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ECMeasurementUnits::numberFormatter(unit, withAbbreviation, QLocale(locale)).format(value), text);
}

void TestMeasurementUnits::parse_data()
{
    QTest::addColumn<ECMeasurementUnit>("unit");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");
    // An empty optional stands for text that is refused.
    const std::optional<double> none;
    QTest::newRow("plain") << ECMeasurementUnit::Millimeters << "en_US"
                           << "12.5" << std::optional<double>(12.5);
    QTest::newRow("spaces") << ECMeasurementUnit::Millimeters << "en_US"
                            << "  7 " << std::optional<double>(7);
    QTest::newRow("abbreviation") << ECMeasurementUnit::Millimeters << "en_US"
                                  << "12.5 mm" << std::optional<double>(12.5);
    QTest::newRow("abbreviation without space") << ECMeasurementUnit::Millimeters << "en_US"
                                                << "12.5mm" << std::optional<double>(12.5);
    // The abbreviation is matched without regard to case.
    QTest::newRow("abbreviation upper case") << ECMeasurementUnit::Inches << "en_US"
                                             << "2 IN" << std::optional<double>(2);
    QTest::newRow("negative") << ECMeasurementUnit::Points << "en_US"
                              << "-4" << std::optional<double>(-4);
    // U+2212 is the real minus sign, which some locales and pasted text use in place of the
    // hyphen.
    QTest::newRow("typographic minus") << ECMeasurementUnit::Points << "en_US" << QString(QChar(0x2212)) + "4"
                                       << std::optional<double>(-4);
    QTest::newRow("German comma") << ECMeasurementUnit::Centimeters << "de_DE"
                                  << "2,54 cm" << std::optional<double>(2.54);
    // A point is accepted as the decimal separator even where the locale uses a comma, so 2.5
    // isn't read as 25.
    QTest::newRow("German with a point") << ECMeasurementUnit::Centimeters << "de_DE"
                                         << "2.5" << std::optional<double>(2.5);
    QTest::newRow("empty") << ECMeasurementUnit::Points << "en_US"
                           << "" << none;
    QTest::newRow("only abbreviation") << ECMeasurementUnit::Millimeters << "en_US"
                                       << "mm" << none;
    QTest::newRow("letters") << ECMeasurementUnit::Points << "en_US"
                             << "abc" << none;
    QTest::newRow("trailing garbage") << ECMeasurementUnit::Points << "en_US"
                                      << "12x" << none;
    // Another unit is refused, not converted: reading 5 in as 5 mm would be silently wrong.
    QTest::newRow("other unit") << ECMeasurementUnit::Millimeters << "en_US"
                                << "5 in" << none;
    QTest::newRow("two decimal points") << ECMeasurementUnit::Points << "en_US"
                                        << "1.2.3" << none;
    // Exponents aren't accepted; this one would also be beyond the range of a double.
    QTest::newRow("exponent") << ECMeasurementUnit::Points << "en_US"
                              << "1e400" << none;
    // A double can hold infinity and NaN, but neither is a usable measure, so the words for them
    // are refused.
    QTest::newRow("infinity") << ECMeasurementUnit::Points << "en_US"
                              << "inf" << none;
    QTest::newRow("not a number") << ECMeasurementUnit::Points << "en_US"
                                  << "nan" << none;
    QTest::newRow("lone minus") << ECMeasurementUnit::Points << "en_US"
                                << "-" << none;
}

void TestMeasurementUnits::parse()
{
    QFETCH(ECMeasurementUnit, unit);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    // The formatter is made without the abbreviation, yet the rows with mm or cm still parse: the
    // setting affects the output, not what may be typed.
    const std::optional<double> parsed = ECMeasurementUnits::numberFormatter(unit, false, QLocale(locale)).parse(text);
    // Must come before the value is read: a failed QCOMPARE leaves the function, so parsed surely
    // holds a number when value does.
    QCOMPARE(parsed.has_value(), value.has_value());
    if (value)
        QVERIFY2(qAbs(*parsed - *value) < 1e-12, qPrintable(QString::number(*parsed)));
}

void TestMeasurementUnits::formattedTextParsesBack()
{
    // French and German write a decimal comma, English a point; the text has to be read back by
    // the formatter that wrote it.
    for (const char* name : { "en_US", "de_DE", "fr_FR" }) {
        for (ECMeasurementUnit unit : ECMeasurementUnits::allUnits()) {
            const ECNumberFormatter formatter
                = ECMeasurementUnits::numberFormatter(unit, true, QLocale(QString::fromLatin1(name)));
            // The values cover zero, a sign, a number above a thousand and, with 0.125, a tie that
            // two digits can't hold: 0.12 and 0.13 are both off by 0.005. The 1e-9 below absorbs
            // binary error.
            for (double v : { 0.0, 1.5, -12.25, 1234.5, 0.125 }) {
                const QString text = formatter.format(v);
                const std::optional<double> back = formatter.parse(text);
                QVERIFY2(back.has_value(), qPrintable(text));
                QVERIFY2(qAbs(*back - v) <= 0.005 + 1e-9, qPrintable(text)); // half the last digit
            }
        }
    }
}

void TestMeasurementUnits::integerOnlyAndDigitLimits()
{
    ECNumberFormatter integers;
    integers.setLocale(QLocale(QStringLiteral("en_US")));
    integers.setAllowsFloats(false);
    QCOMPARE(integers.format(2.6), QStringLiteral("3"));
    // The sign is dropped after rounding here too, as with fractions.
    QCOMPARE(integers.format(-0.4), QStringLiteral("0"));
    QCOMPARE(integers.parse(QStringLiteral("42")), std::optional<double>(42));
    // Text with a fraction is refused when floats are off, not rounded to a whole number.
    QVERIFY(!integers.parse(QStringLiteral("1.5")));

    ECNumberFormatter zoom;
    zoom.setLocale(QLocale(QStringLiteral("en_US")));
    zoom.setMaximumFractionDigits(5);
    zoom.setMinimumFractionDigits(1);
    // The minimum of one fraction digit puts back the zero that would otherwise be dropped, while
    // the maximum of five cuts the next value to 0.12346.
    QCOMPARE(zoom.format(2.0), QStringLiteral("2.0"));
    QCOMPARE(zoom.format(0.123456789), QStringLiteral("0.12346"));
    // With no integer digits required the zero before the point disappears, and the parser must
    // accept that short form as well.
    zoom.setMinimumIntegerDigits(0);
    QCOMPARE(zoom.format(0.5), QStringLiteral(".5"));
    QCOMPARE(zoom.parse(QStringLiteral(".5")), std::optional<double>(0.5));
    // The minimum was 1 and may not exceed the maximum, so it follows down to 0; a formatter left
    // with 1 would have contradictory limits.
    zoom.setMaximumFractionDigits(0); // lowers the minimum with it
    QCOMPARE(zoom.minimumFractionDigits(), 0);
    QCOMPARE(zoom.format(7.25), QStringLiteral("7"));
}

QTEST_MAIN(TestMeasurementUnits)
#include "tst_measurementunits.moc"
