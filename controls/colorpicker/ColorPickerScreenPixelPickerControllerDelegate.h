// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ColorPickerScreenPixelPickerController;

// Receives the colour the user clicked on, components 0..1.
class ColorPickerScreenPixelPickerControllerDelegate {
public:
    virtual ~ColorPickerScreenPixelPickerControllerDelegate() = default;
    virtual void colorPickerScreenPixelPickerControllerDidPickColor(ColorPickerScreenPixelPickerController* controller,
                                                                    float r, float andG, float andB)
        = 0;
};
