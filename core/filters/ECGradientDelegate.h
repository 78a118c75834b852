// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECGradient;

// Told after any change of a gradient (steps added, removed, moved or recoloured, kind or
// points changed).
class ECGradientDelegate {
public:
    virtual ~ECGradientDelegate() = default;
    virtual void gradientDidChange(ECGradient* gradient) = 0;
};
