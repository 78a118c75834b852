// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <vector>

// Superpixel sizes on the working image, coarsest first; the finest gives about 20,000
// regions on a 2-megapixel working image, which keeps labels within 16 bits.
inline constexpr std::array<int, 3> ecSegmentationRegionSizes { 48, 22, 10 };

// A colour in real Lab units.
struct ECSegmentationLab {
    float l = 0, a = 0, b = 0;
};

inline float ecSegmentationLabDistance(const ECSegmentationLab& x, const ECSegmentationLab& y)
{
    const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// 8-bit Lab (L × 255/100, a + 128, b + 128) in real units.
inline ECSegmentationLab ecSegmentationLabFrom8Bit(const uchar* p)
{
    return { p[0] * (100.0f / 255.0f), p[1] - 128.0f, p[2] - 128.0f };
}

// One level of regions of an image on the label grid, with each region's box and mean colour.
struct ECSegmentationLevel {
    int width = 0;
    int height = 0;
    std::vector<quint16> labels;
    std::vector<QRect> boxes; // label-grid coordinates
    std::vector<ECSegmentationLab> means;
    int count() const { return int(means.size()); }
};

// The levels of regions the mask generator picks from, coarsest first.
struct ECSegmentationLevels {
    std::vector<ECSegmentationLevel> levels;
};
