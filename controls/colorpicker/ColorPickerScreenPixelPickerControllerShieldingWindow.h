// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class ColorPickerScreenPixelPickerController;

// Covers the screen under the mouse while picking, showing that screen as captured, and
// takes the click that picks and the key that cancels.
class ColorPickerScreenPixelPickerControllerShieldingWindow : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerScreenPixelPickerControllerShieldingWindow(ColorPickerScreenPixelPickerController* controller);
    ~ColorPickerScreenPixelPickerControllerShieldingWindow() override;

    // Fits the window to a screen and shows its capture.
    void updateWithScreen(const QRect& screenGeometry, const QImage& capture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<ColorPickerScreenPixelPickerController> m_controller;
    QImage m_capture;
};
