// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerShieldingWindow.h"

#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "platform/toolkit/PopoverWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

// Takes over a whole screen during a pick, so that clicks and keys reach the picker and not the
// programs below. The controller places it and supplies the image through updateWithScreen().
// Input is not handled on the spot but sent to the controller 10 ms later, because both answers
// close this window.
ColorPickerScreenPixelPickerControllerShieldingWindow::ColorPickerScreenPixelPickerControllerShieldingWindow(
    ColorPickerScreenPixelPickerController* controller)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("ColorPickerScreenPixelPickerShieldingWindow"));
    // The controller closes the window and then deletes it itself; deletion on close would compete
    // with that.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Key presses arrive only with focus, which the controller requests right after showing the
    // window.
    setFocusPolicy(Qt::StrongFocus);
    // Opened from a popover: the click that picks is forwarded here, not taken as a click
    // outside that closes the popover and its picker with it.
    setProperty(PopoverWindow::KeepsPopoversOpenProperty, true);
}

ColorPickerScreenPixelPickerControllerShieldingWindow::~ColorPickerScreenPixelPickerControllerShieldingWindow()
    = default;

void ColorPickerScreenPixelPickerControllerShieldingWindow::updateWithScreen(const QRect& screenGeometry,
                                                                             const QImage& capture)
{
    m_capture = capture;
    if (geometry() != screenGeometry)
        setGeometry(screenGeometry);
    QWidget::update();
}

// The image is scaled to the window, so a capture of 3840 pixels fits a window 1920 wide.
void ColorPickerScreenPixelPickerControllerShieldingWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_capture.isNull())
        painter.fillRect(rect(), QColor(0, 0, 0, 1));
    else
        painter.drawImage(rect(), m_capture);
}

// The colour is sampled when the timer fires, at the mouse position of that moment. With the
// controller as context object, the call is dropped if the controller is destroyed in the
// meantime.
void ColorPickerScreenPixelPickerControllerShieldingWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_controller)
        return;
    // A short delay lets the event finish before the windows close.
    QTimer::singleShot(10, m_controller.data(),
                       &ColorPickerScreenPixelPickerController::pickCurrentColorFromShieldingWindow);
}

// The key itself is not looked at, so pressing a modifier alone cancels too.
void ColorPickerScreenPixelPickerControllerShieldingWindow::keyPressEvent(QKeyEvent*)
{
    if (m_controller)
        QTimer::singleShot(10, m_controller.data(), &ColorPickerScreenPixelPickerController::cancelFromShieldingWindow);
}
