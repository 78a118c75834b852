// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

// The parsed drawing, before it becomes Emblara objects: every length resolved to user
// units, every style property computed, every reference (use, gradients, clip paths,
// masks) followed.

struct ECSVGGradient {
    enum Type { Linear, Radial };
    Type type = Linear;
    // Coordinates are fractions of the painted shape's bounding box when true, else user
    // units of the shape.
    bool objectBoundingBox = true;
    QTransform transform;
    QGradient::Spread spread = QGradient::PadSpread;
    QGradientStops stops;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 0;
    double cx = 0.5, cy = 0.5, r = 0.5, fx = 0.5, fy = 0.5, fr = 0;
};

struct ECSVGNode;

// A pattern resolved for the one shape it paints: the tile in pattern space and the
// content drawn into it, in pattern space too (clipped to the tile).
struct ECSVGPattern {
    QRectF tile;
    QTransform transform; // pattern space → the shape's coordinates
    std::shared_ptr<const ECSVGNode> content;
};

struct ECSVGPaint {
    enum Kind { None, Color, Gradient, Pattern };
    Kind kind = None;
    QColor color; // the colour, or for a gradient its representative (first stop) colour
    std::shared_ptr<const ECSVGGradient> gradient;
    std::shared_ptr<const ECSVGPattern> pattern;
    bool isNone() const { return kind == None; }
};

// A mask kept whole: its content in the masked node's coordinates, shown inside `region`;
// the content's luminance (or its alpha) is the node's opacity.
struct ECSVGMask {
    std::shared_ptr<const ECSVGNode> content;
    QRectF region;
    bool luminance = true;
    // color-interpolation: linearRGB — the luminance is taken of the colours in linear light.
    bool linearRGB = false;
};

struct ECSVGNode {
    enum Kind { Group, Shape, Text, Image };
    enum ShapeType { ShapePath, ShapeRect, ShapeEllipse, ShapeLine, ShapePolyline, ShapePolygon };

    Kind kind = Group;
    QString elementName;
    QString id;
    QTransform transform; // this node's coordinates → its parent's
    double opacity = 1;
    // How the node composites onto what is below it: a QPainter::CompositionMode, or one
    // of the blend modes QPainter lacks.
    enum { BlendHue = 1000, BlendSaturation, BlendColor, BlendLuminosity };
    int blendMode = 0;
    // isolation: isolate — blending members mix only among themselves.
    bool isolate = false;
    // paint-order puts the stroke under the fill.
    bool strokeBelowFill = false;
    // Clipping (clip paths and masks reduced to their outline), in this node's coordinates.
    std::optional<QPainterPath> clipPath;
    // A mask that is more than an outline at one opacity.
    std::shared_ptr<const ECSVGMask> mask;

    // Shapes: the outline in this node's coordinates. `rect` with `rx`/`ry` for rects,
    // the bounding rect of the ellipse for circles and ellipses.
    ShapeType shapeType = ShapePath;
    QPainterPath path;
    QRectF rect;
    double rx = 0, ry = 0;

    // Paint (shapes and text).
    ECSVGPaint fill;
    ECSVGPaint stroke;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    Qt::FillRule fillRule = Qt::WindingFill;
    double strokeWidth = 1;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::SvgMiterJoin;
    double miterLimit = 4;
    QList<double> dashArray; // in user units, even count, empty = solid
    double dashOffset = 0;

    // Text: one run of characters starting at `textOrigin` (the baseline's left end,
    // anchoring already applied).
    QString text;
    QString fontFamily;
    double fontSize = 16;
    int fontWeight = 400;
    bool italic = false;
    QPointF textOrigin;

    // Images: drawn into `imageRect`; `rect` is the viewport it is clipped to.
    QImage image;
    QRectF imageRect;
    // image-rendering asks for the pixels: an enlarged bitmap shows sharp squares.
    bool pixelated = false;
    // A frame kept where an image could not be read.
    bool placeholder = false;

    std::vector<std::unique_ptr<ECSVGNode>> children;

    // The outline in this node's coordinates (text laid out with its font).
    QPainterPath outline() const;
    // Every node of the subtree, this one first.
    int subtreeCount() const;
};

struct ECSVGDocument {
    QSizeF size; // the drawing's size in user units (CSS pixels)
    std::unique_ptr<ECSVGNode> root;
};
