// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Child view of the cursor window that paints its ring and lets mouse events pass.
class ColorPickerScreenPixelPickerControllerCursorWindow;

// Draws the ring filled with the sampled colour.
class ColorPickerScreenPixelPickerControllerCursorWindowContentView : public QWidget {
    Q_OBJECT
public:
    ColorPickerScreenPixelPickerControllerCursorWindowContentView(
        ColorPickerScreenPixelPickerControllerCursorWindow* cursorWindow, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Not owned; the cursor window passes itself as parent too, so it outlives the view.
    ColorPickerScreenPixelPickerControllerCursorWindow* m_cursorWindow;
};
