// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewTouchBarViewBaseSlideView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Draws a slider's bar column by column and turns presses and drags into positions from 0 to 1.
// Subclasses supply the colour at a position and the reading and writing of the current one; the
// versions in the base class paint black and keep the knob at 0. A press goes through panTo(),
// which writes the position first and then tells the picker view, whose colour change redraws the
// sliders.
ColorPickerViewTouchBarViewBaseSlideView::ColorPickerViewTouchBarViewBaseSlideView(
    ColorPickerViewTouchBarView* pickerView)
    : QWidget(pickerView)
    , m_pickerView(pickerView)
{
    resize(300, 50);
}

ColorPickerViewTouchBarViewBaseSlideView::~ColorPickerViewTouchBarViewBaseSlideView() = default;

void ColorPickerViewTouchBarViewBaseSlideView::returnColorValuesForPosition(double, double& r, double& g,
                                                                            double& b) const
{
    r = g = b = 0;
}

QRectF ColorPickerViewTouchBarViewBaseSlideView::barRect() const { return QRectF(rect()).adjusted(8, 4, -8, -4); }

void ColorPickerViewTouchBarViewBaseSlideView::panTo(double x)
{
    // The press is measured against the bar, not the view: in a view 44 wide the bar runs from 8
    // to 36, so x = 22 gives 14 / 28 = 0.5.
    const QRectF bar = barRect();
    double position = (x - bar.x()) / bar.width();
    if (!(position > 0.0)) // NaN counts as 0
        position = 0.0;
    if (position > 1.0)
        position = 1.0;
    setCurrentPosition(position);
    if (m_pickerView)
        m_pickerView->callActionOnTargetBecauseColorHasBeenChanged();
}

void ColorPickerViewTouchBarViewBaseSlideView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(bar, 4, 4);
    painter.setClipPath(clip);
    // Each column shows the colour of its centre's position within the bar, the same
    // position a press there picks.
    const double right = bar.x() + bar.width();
    for (int x = int(bar.x()); x < right; ++x) {
        double r, g, b;
        returnColorValuesForPosition(std::clamp((x + 0.5 - bar.x()) / bar.width(), 0.0, 1.0), r, g, b);
        painter.fillRect(QRectF(x, bar.y(), 1, bar.height()), QColor::fromRgbF(float(r), float(g), float(b)));
    }
    // Drops the rounded clip, since the knob reaches 4 points past the bar at either end.
    painter.restore();

    // The knob spans the view's height; its 2-point outline stays inside.
    const QRectF knob(bar.x() - 4 + currentPosition() * bar.width(), 1, 8, height() - 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 64), 1));
    painter.drawRoundedRect(knob.translated(2, 0), 4, 4);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRoundedRect(knob, 4, 4);
}

void ColorPickerViewTouchBarViewBaseSlideView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        panTo(event->position().x());
}

void ColorPickerViewTouchBarViewBaseSlideView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        panTo(event->position().x());
}
