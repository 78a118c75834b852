// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QStringView>

// Path data ("d") to a QPainterPath. A syntax error ends the path at the last complete
// command, as renderers do; `ok` tells whether the whole text was understood.
class ECSVGPathParser {
public:
    static QPainterPath parsePathData(QStringView data, bool* ok = nullptr);
    // An elliptical arc from `from` to `to` appended to `path` as cubic Béziers.
    static void appendArc(QPainterPath& path, const QPointF& from, double rx, double ry, double xAxisRotationDegrees,
        bool largeArc, bool sweep, const QPointF& to);
};
