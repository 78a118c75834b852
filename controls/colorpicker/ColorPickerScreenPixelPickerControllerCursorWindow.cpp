// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"

#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindowContentView.h"

ColorPickerScreenPixelPickerControllerCursorWindow::ColorPickerScreenPixelPickerControllerCursorWindow(
    ColorPickerScreenPixelPickerController* controller)
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                  | Qt::BypassWindowManagerHint)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("ColorPickerScreenPixelPickerCursorWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(64, 64);
    m_contentView = new ColorPickerScreenPixelPickerControllerCursorWindowContentView(this, this);
}

ColorPickerScreenPixelPickerControllerCursorWindow::~ColorPickerScreenPixelPickerControllerCursorWindow() = default;

void ColorPickerScreenPixelPickerControllerCursorWindow::update()
{
    const QRect frame = ColorPickerScreenPixelPickerController::cursorWindowFrameForMouseLocation(
        ColorPickerScreenPixelPickerController::currentMouseLocation());
    setGeometry(frame);
    m_contentView->setGeometry(rect());
    float r, g, b;
    if (m_controller && m_controller->getCenterPixelFromScreen(&r, &g, &b))
        m_sampledColor = QColor::fromRgbF(r, g, b);
    QWidget::update();
    m_contentView->update();
}
