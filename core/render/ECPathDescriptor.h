// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRectF>

// A path with its bounds, as combined from compositor planes.
struct ECPathDescriptor {
    QPainterPath pathRef;
    QRectF rect;
};
