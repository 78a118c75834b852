// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTransform>

#include <optional>

// The value grammars of attributes and style properties: numbers, lengths with units,
// colours, transform lists and number lists. Every answer is finite; malformed text
// answers nothing.
class ECSVGValueParser {
public:
    enum LengthUnit { UnitNone, UnitPercent, UnitEm, UnitEx, UnitPx, UnitPt, UnitPc, UnitMm, UnitCm, UnitIn };
    struct Length {
        double value = 0;
        LengthUnit unit = UnitNone;
    };

    static std::optional<double> parseNumber(QStringView text);
    static std::optional<Length> parseLength(QStringView text);
    // User units for a length; percentages refer to `percentBase`, em/ex to the font size.
    static double lengthToUserUnits(const Length& length, double percentBase, double fontSize);
    static QList<double> parseNumberList(QStringView text, bool* ok = nullptr);
    static std::optional<QColor> parseColor(QStringView text);
    static std::optional<QTransform> parseTransform(QStringView text);
    // A url(#id) reference's id, or an empty string.
    static QString parseUrlReference(QStringView text);
};
