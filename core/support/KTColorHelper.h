// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Colour-space conversions shared by the colour model and the suggestion generators.
// Everything is single precision in 0..1, hue included (hexcone model). A grey has
// saturation 0 and hue 0, so equal colours always give equal HSV triples.
class KTColorHelper {
public:
    static void convertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v);
    static void convertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b);
};
