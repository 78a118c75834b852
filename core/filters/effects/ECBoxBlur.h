// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// A Gaussian-like blur from three box passes per direction. Each pass uses a running sum,
// so the cost does not grow with the radius.
class ECBoxBlur {
public:
    // Box widths (odd) whose three passes approximate a Gaussian of the given sigma.
    static void boxWidthsForSigma(double sigma, int widths[3]);
    // Blurs in place; radius in pixels is about two standard deviations. Works on
    // Format_ARGB32_Premultiplied (converted when needed) and Format_Alpha8 images.
    static void blurImage(QImage& image, double radius);
};
