// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

#include <functional>

class ECBaseObject;
class QPainter;

// What a filter gets while one object is drawn. Coordinates are the object's own (the
// painter already carries the object's transform and opacity).
struct ECFilterRenderContext {
    const ECBaseObject* object = nullptr;
    // The object's outline after every outline-altering filter before this one.
    QPainterPath outline;
    // Device pixels per object unit; raster effects render their images at this density.
    double imageScale = 1.0;
    // Vector output (PDF, SVG, EPS, printers): keep paths; rasterize only what must be.
    bool isVectorContext = false;
    // 0 full, 1 pixel-aligned, 2 wireframe.
    int renderingMode = 0;
    // Preview enlargement of effect sizes (shadow offsets, blur radii).
    double effectsScaling = 1.0;
    // Draws the object's filled body (its fills, or its own drawing when it has none) in
    // object coordinates; effects that work on the body's pixels render it into an image.
    std::function<void(QPainter*)> drawBody;
};
