// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QString>

// Reads compact path data as the clipart library stores it: the commands M L H V C S Q T Z
// (upper case absolute, lower case relative) with numbers separated by blanks or commas.
class ECPathDataParser {
public:
    // Empty path and false for malformed data, with the reason in error.
    static bool parse(const QString& data, QPainterPath* path, QString* error = nullptr);
};
