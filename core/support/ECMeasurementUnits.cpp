// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECMeasurementUnits.h"

namespace ECMeasurementUnits {

// Converts lengths between canvas points and the display units, with the point as the hub: a value
// goes from one unit to another by way of pointsPerUnit, multiplied on the way in and divided on
// the way out. The switches over the enum carry the data for each unit, and numberFormatter
// combines suffix and precision into a formatter for a field. No state is kept, so the functions
// can be called in any order.
QList<ECMeasurementUnit> allUnits()
{
    return { ECMeasurementUnit::Points,      ECMeasurementUnit::Pixels, ECMeasurementUnit::Millimeters,
             ECMeasurementUnit::Centimeters, ECMeasurementUnit::Inches, ECMeasurementUnit::Picas };
}

std::optional<ECMeasurementUnit> unitFromInt(int value)
{
    // The range test relies on the enum's numbers running without gaps. A unit added after Picas
    // must move the upper bound, or its stored number reads as nullopt.
    if (value < int(ECMeasurementUnit::Points) || value > int(ECMeasurementUnit::Picas))
        return std::nullopt;
    return ECMeasurementUnit(value);
}

double pointsPerUnit(ECMeasurementUnit unit)
{
    switch (unit) {
    case ECMeasurementUnit::Points:
    case ECMeasurementUnit::Pixels:
        return 1.0;
    case ECMeasurementUnit::Millimeters:
        // An inch is 72 points and 25.4 mm, so 25.4 mm converts to exactly one inch's 72 points.
        return 72.0 / 25.4;
    case ECMeasurementUnit::Centimeters:
        return 72.0 / 2.54;
    case ECMeasurementUnit::Inches:
        return 72.0;
    case ECMeasurementUnit::Picas:
        return 12.0;
    }
    // Reached only by a value outside the enum; 1.0 leaves such lengths unchanged.
    return 1.0;
}

double convertFromPoints(double points, ECMeasurementUnit unit) { return points / pointsPerUnit(unit); }

double convertToPoints(double value, ECMeasurementUnit unit) { return value * pointsPerUnit(unit); }

QString abbreviation(ECMeasurementUnit unit)
{
    switch (unit) {
    case ECMeasurementUnit::Points:
        return QStringLiteral("pt");
    case ECMeasurementUnit::Pixels:
        return QStringLiteral("px");
    case ECMeasurementUnit::Millimeters:
        return QStringLiteral("mm");
    case ECMeasurementUnit::Centimeters:
        return QStringLiteral("cm");
    case ECMeasurementUnit::Inches:
        return QStringLiteral("in");
    case ECMeasurementUnit::Picas:
        return QStringLiteral("pc");
    }
    return {};
}

int fractionDigits(ECMeasurementUnit unit)
{
    switch (unit) {
    case ECMeasurementUnit::Inches:
        return 3;
    default:
        return 2;
    }
}

ECNumberFormatter numberFormatter(ECMeasurementUnit unit, bool formatWithAbbreviation, const QLocale& locale)
{
    ECNumberFormatter formatter;
    formatter.setLocale(locale);
    formatter.setMinimumIntegerDigits(1);
    formatter.setMaximumFractionDigits(fractionDigits(unit));
    formatter.setSuffix(abbreviation(unit));
    formatter.setFormatsSuffix(formatWithAbbreviation);
    return formatter;
}

} // namespace ECMeasurementUnits
