// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QSize>

// Icons of the object kinds: an outline fitted into the icon with its proportions kept,
// filled with the kinds' common blue gradient and edged darker.
class ECObjectIconPainter {
public:
    static QImage iconFromPath(const QPainterPath& path, const QSize& size);
    // The transform that fits rect into an icon of size (centred, with a small inset).
    static QTransform fitTransform(const QRectF& rect, const QSize& size);
};
