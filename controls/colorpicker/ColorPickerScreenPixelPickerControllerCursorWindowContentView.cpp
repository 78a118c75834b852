// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindowContentView.h"

#include "controls/colorpicker/ColorPickerScreenPixelPickerControllerCursorWindow.h"

#include <QPainter>
#include <QPainterPath>

// Paints the sampled colour as a ring with a clear middle. Each paint reads the colour from the
// cursor window, which samples first and then asks this view to update, so the view holds no
// colour of its own.
ColorPickerScreenPixelPickerControllerCursorWindowContentView::
    ColorPickerScreenPixelPickerControllerCursorWindowContentView(
        ColorPickerScreenPixelPickerControllerCursorWindow* cursorWindow, QWidget* parent)
    : QWidget(parent)
    , m_cursorWindow(cursorWindow)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ColorPickerScreenPixelPickerControllerCursorWindowContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the old pixels with transparency; the default mode would blend a
    // transparent fill and change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 65 x 65 the outer circle is 61 wide and the inner one 41, which leaves a band 10 wide.
    const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QRectF inner = QRectF(rect()).adjusted(12, 12, -12, -12);
    QPainterPath ring;
    ring.addEllipse(outer);
    ring.addEllipse(inner);
    // Odd-even filling leaves the area inside both circles unfilled, which makes the hole.
    ring.setFillRule(Qt::OddEvenFill);
    QColor colour = m_cursorWindow->sampledColor();
    colour.setAlphaF(1.0);
    painter.fillPath(ring, colour);
    painter.setPen(QPen(QColor(0, 0, 0, 64), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(outer);
    painter.drawEllipse(inner);
}
