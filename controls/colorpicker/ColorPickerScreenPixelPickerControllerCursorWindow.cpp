// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"

#include "controls/colorpicker/ColorPickerScreenPixelPickerController.h"
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindowContentView.h"
#include "platform/toolkit/PopoverWindow.h"

#include <QRegion>

ColorPickerScreenPixelPickerControllerCursorWindow::ColorPickerScreenPixelPickerControllerCursorWindow(
    ColorPickerScreenPixelPickerController* controller)
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                  | Qt::BypassWindowManagerHint)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("ColorPickerScreenPixelPickerCursorWindow"));
    // Without a compositing manager a see-through window shows black where it is clear: the
    // window is cut to the ring instead.
    const bool composites = PopoverWindow::windowSystemComposites();
    setAttribute(Qt::WA_TranslucentBackground, composites);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A click while picking must not close the popover whose picker it feeds.
    setProperty(PopoverWindow::KeepsPopoversOpenProperty, true);
    resize(65, 65);
    m_contentView = new ColorPickerScreenPixelPickerControllerCursorWindowContentView(this, this);
    if (!composites)
        setMask(ringShape(rect()));
}

QRegion ColorPickerScreenPixelPickerControllerCursorWindow::ringShape(const QRect& bounds)
{
    // The ring as drawn (2 and 12 points in), a point wider each way for its outlines.
    const QRegion outer(bounds.adjusted(1, 1, -1, -1), QRegion::Ellipse);
    const QRegion inner(bounds.adjusted(13, 13, -13, -13), QRegion::Ellipse);
    return outer.subtracted(inner);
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
