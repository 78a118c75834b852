// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/import/ECSVGNode.h"

#include <QBrush>
#include <QImage>

class QPainter;

// Draws parsed SVG nodes straight with a QPainter. The importer uses it for what becomes
// pixels of an object (pattern tiles, mask images); it also shows what the parser read
// independently of the object model.
class ECSVGNodePainter {
public:
    // The largest tile or mask image drawn, in pixels.
    static constexpr qint64 maximumPixels = 16 * 1024 * 1024;

    // `ownEffects` false draws the node without its own opacity, blend mode and mask (for
    // an object that carries them itself).
    static void paintNode(QPainter& painter, const ECSVGNode& node, int depth = 0, bool ownEffects = true);
    // A mask as 8-bit coverage over `size` pixels; `nodeToPixels` maps the masked node's
    // coordinates to them.
    static QImage paintMask(const ECSVGMask& mask, const QTransform& nodeToPixels, const QSize& size, int depth = 0);
    static QImage paintDocument(const ECSVGDocument& document, const QSize& size);
    // A brush for a paint on a shape whose outline bounds are `box`, for a painter with
    // `deviceTransform` (patterns are drawn at that resolution).
    static QBrush brushFor(const ECSVGPaint& paint, double opacity, const QRectF& box,
                           const QTransform& deviceTransform, int depth = 0);
    // One pattern tile drawn into `pixelSize` pixels (the tile's pattern-space rectangle
    // stretched over it); null when too large.
    static QImage paintPatternTile(const ECSVGPattern& pattern, const QSize& pixelSize, int depth = 0);
};
