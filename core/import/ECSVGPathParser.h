// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QStringView>

#include <limits>

// Path data ("d") to a QPainterPath. A syntax error ends the path at the last complete
// command, as renderers do; `ok` tells whether the whole text was understood. A path that
// grows past `maximumElements` is given up at once (an empty path, `exceeded` set) instead
// of being read to its end.
class ECSVGPathParser {
public:
    static QPainterPath parsePathData(QStringView data, bool* ok = nullptr,
                                      qint64 maximumElements = std::numeric_limits<qint64>::max(),
                                      bool* exceeded = nullptr);
    // An elliptical arc from `from` to `to` appended to `path` as cubic Béziers.
    static void appendArc(QPainterPath& path, const QPointF& from, double rx, double ry, double xAxisRotationDegrees,
                          bool largeArc, bool sweep, const QPointF& to);
};
