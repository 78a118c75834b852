// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/KTColorHelper.h"

#include <algorithm>
#include <cmath>

namespace {
// Converts colours between RGB and HSV, writing the results to the caller's references and keeping
// no state between calls. Components other than hue pass through clamp01, which also turns NaN
// into 0. Hue is handled as a sector number from 0 to 5 plus a fraction: one direction builds that
// number and divides it by six, the other multiplies by six and splits it again.
float clamp01(float x)
{
    if (!(x > 0.0f)) // NaN lands here too
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}
}

void KTColorHelper::convertRGBtoHSV(float r, float g, float b, float& h, float& s, float& v)
{
    r = clamp01(r);
    g = clamp01(g);
    b = clamp01(b);
    const float maxC = std::max({ r, g, b });
    const float minC = std::min({ r, g, b });
    const float delta = maxC - minC;
    v = maxC;
    s = maxC > 0.0f ? delta / maxC : 0.0f;
    // Leaving here for greys keeps the divisions by delta below from dividing by zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    float sector;
    if (r == maxC)
        sector = (g - b) / delta;
    else if (g == maxC)
        sector = 2.0f + (b - r) / delta;
    else
        sector = 4.0f + (r - g) / delta;
    h = sector / 6.0f;
    // Reds leaning to magenta come out negative: (1, 0, 0.5) gives sector -0.5 and h -0.083, which
    // wraps to 0.917.
    if (h < 0.0f)
        h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1.0, which has to become 0.
    if (h >= 1.0f)
        h -= 1.0f;
}

void KTColorHelper::convertHSVtoRGB(float h, float s, float v, float& r, float& g, float& b)
{
    s = clamp01(s);
    v = clamp01(v);
    if (!std::isfinite(h))
        h = 0.0f;
    // Hue wraps around: 1.0 is red again, as is -0.25 + 1.
    h = h - std::floor(h);
    if (s <= 0.0f) {
        r = g = b = v;
        return;
    }
    const float h6 = h * 6.0f;
    int sector = int(std::floor(h6));
    const float f = h6 - float(sector);
    // The wrapped hue can likewise round to 1.0, giving sector 6; the modulo turns it into sector
    // 0, red.
    sector %= 6;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0:
        r = v;
        g = t;
        b = p;
        break;
    case 1:
        r = q;
        g = v;
        b = p;
        break;
    case 2:
        r = p;
        g = v;
        b = t;
        break;
    case 3:
        r = p;
        g = q;
        b = v;
        break;
    case 4:
        r = t;
        g = p;
        b = v;
        break;
    default:
        r = v;
        g = p;
        b = q;
        break;
    }
}
