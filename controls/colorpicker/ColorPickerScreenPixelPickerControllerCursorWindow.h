// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class ColorPickerScreenPixelPickerController;
class ColorPickerScreenPixelPickerControllerCursorWindowContentView;

// The 65 x 65 ring that follows the mouse, above the shielding window.
class ColorPickerScreenPixelPickerControllerCursorWindow : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerScreenPixelPickerControllerCursorWindow(ColorPickerScreenPixelPickerController* controller);
    ~ColorPickerScreenPixelPickerControllerCursorWindow() override;

    // Moves to the mouse and samples the pixel under it; a failed sample keeps the last colour.
    void update();
    QColor sampledColor() const { return m_sampledColor; }
    ColorPickerScreenPixelPickerControllerCursorWindowContentView* contentView() const { return m_contentView; }
    // The window's shape where windows cannot be see-through: the ring alone.
    static QRegion ringShape(const QRect& bounds);

private:
    QPointer<ColorPickerScreenPixelPickerController> m_controller;
    ColorPickerScreenPixelPickerControllerCursorWindowContentView* m_contentView;
    QColor m_sampledColor = Qt::black;
};
