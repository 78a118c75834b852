// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/ECNumberFormatter.h"

#include <QList>
#include <QString>

#include <optional>

// The units a document can display lengths in. The canvas unit is the point (1/72 inch);
// a pixel is a canvas point at the canvas's 72 pixels per inch. The numbers are stored in
// documents, so they never change.
enum class ECMeasurementUnit : int {
    Points = 0,
    Pixels = 1,
    Millimeters = 2,
    Centimeters = 3,
    Inches = 4,
    Picas = 5,
};

namespace ECMeasurementUnits {

// Every unit, in menu order.
QList<ECMeasurementUnit> allUnits();
// The unit for a stored number, or nullopt for a number no unit has.
std::optional<ECMeasurementUnit> unitFromInt(int value);

// Canvas points in one unit.
double pointsPerUnit(ECMeasurementUnit unit);
double convertFromPoints(double points, ECMeasurementUnit unit);
double convertToPoints(double value, ECMeasurementUnit unit);

// Short suffix shown next to fields: "pt", "px", "mm", "cm", "in", "pc".
QString abbreviation(ECMeasurementUnit unit);
// Fraction digits worth showing in the unit (a hundredth of a millimetre is plenty,
// inches need three).
int fractionDigits(ECMeasurementUnit unit);

// A formatter for values in the unit; with the abbreviation it formats "12.5 mm". Parsing
// accepts the abbreviation either way.
ECNumberFormatter numberFormatter(ECMeasurementUnit unit, bool formatWithAbbreviation = false,
                                  const QLocale& locale = QLocale());

} // namespace ECMeasurementUnits
