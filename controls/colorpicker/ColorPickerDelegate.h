// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ColorPickerView;

// What a host of a colour picker hears about; every method is optional. The colour popover
// asks colorPickerShowColorsFromCanvasIfPossible with a null picker before its picker exists.
class ColorPickerDelegate {
public:
    virtual ~ColorPickerDelegate() = default;
    virtual void colorPickerWillBeginChangingColorHandle(ColorPickerView* picker) { (void)picker; }
    virtual void colorPickerDidChangeColorHandle(ColorPickerView* picker) { (void)picker; }
    virtual void colorPickerDidEndChangingColorHandle(ColorPickerView* picker) { (void)picker; }
    // Whether the colours of the handle's container may be shown.
    virtual bool colorPickerShowColorsFromCanvasIfPossible(ColorPickerView* picker)
    {
        (void)picker;
        return true;
    }
};
