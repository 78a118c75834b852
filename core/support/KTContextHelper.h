// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <memory>

// Offscreen drawing: an image and a painter on it, begun together and finished together.
// Works on any thread (QImage only).
class KTContextHelper {
public:
    struct Context {
        QImage image;
        QPainter painter;
    };

    // A transparent ARGB image of size × scale pixels with a painter whose units are the
    // given size (device pixel ratio = scale). flipped = true is the usual top-left origin;
    // false puts the origin at the bottom left with y growing upwards. Sizes that are empty
    // or too large (over 32,768 pixels a side or 400 megapixels) give nullptr.
    static std::unique_ptr<Context> beginCGContextWithSize(const QSizeF& size, double scale = 1.0, bool flipped = true);
    // Ends the painting and answers the image (null for a null context).
    static QImage releaseCGContextAndCreateImage(std::unique_ptr<Context> context);
};
