// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ColorPickerView;
class ECColorsContainer;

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
    // The colours to offer for a handle of no container: a free copy that the host writes
    // back itself (a swatch of an artboard's colour, a plain colour well).
    virtual ECColorsContainer* colorPickerColorsContainerForFreeHandle(ColorPickerView* picker)
    {
        (void)picker;
        return nullptr;
    }
};
