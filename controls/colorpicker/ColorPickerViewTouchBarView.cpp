// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerViewTouchBarView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarViewBrightnessSlideView.h"
#include "controls/colorpicker/ColorPickerViewTouchBarViewHueSlideView.h"
#include "controls/colorpicker/ColorPickerViewTouchBarViewSaturationSlideView.h"
#include "core/support/KTColorHelper.h"

#include <cmath>

// Shows one colour through three sliders and turns slider moves into colour changes. The colour is
// held as RGB; hue, saturation and value are worked out from it on each read, and setting one of
// them converts back and stores through setR(), setG() and setB(). setColor() redraws the sliders
// but emits nothing, so a colour pushed in by the owner does not come back as a user change. A
// slider reports a user change through callActionOnTargetBecauseColorHasBeenChanged().
ColorPickerViewTouchBarView::ColorPickerViewTouchBarView(QWidget* parent)
    : QWidget(parent)
{
    m_hueSliderView = new ColorPickerViewTouchBarViewHueSlideView(this);
    m_saturationSliderView = new ColorPickerViewTouchBarViewSaturationSlideView(this);
    m_brightnessSliderView = new ColorPickerViewTouchBarViewBrightnessSlideView(this);
    resize(100, 30);
    // A hidden widget gets its resize event only when it is shown, so the sliders are placed here
    // as well.
    layoutSliders();
}

ColorPickerViewTouchBarView::~ColorPickerViewTouchBarView() = default;

void ColorPickerViewTouchBarView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    ++m_colorChangeCount;
    m_hueSliderView->update();
    m_saturationSliderView->update();
    m_brightnessSliderView->update();
}

void ColorPickerViewTouchBarView::hsv(float& h, float& s, float& v) const
{
    KTColorHelper::convertRGBtoHSV(float(r()), float(g()), float(b()), h, s, v);
}

double ColorPickerViewTouchBarView::h() const
{
    float h, s, v;
    hsv(h, s, v);
    return h;
}

double ColorPickerViewTouchBarView::s() const
{
    float h, s, v;
    hsv(h, s, v);
    return s;
}

double ColorPickerViewTouchBarView::v() const
{
    float h, s, v;
    hsv(h, s, v);
    return v;
}

void ColorPickerViewTouchBarView::setR(double value)
{
    if (value == r())
        return;
    setColor(QColor::fromRgbF(float(value), float(g()), float(b()), float(a())));
}

void ColorPickerViewTouchBarView::setG(double value)
{
    if (value == g())
        return;
    setColor(QColor::fromRgbF(float(r()), float(value), float(b()), float(a())));
}

void ColorPickerViewTouchBarView::setB(double value)
{
    if (value == b())
        return;
    setColor(QColor::fromRgbF(float(r()), float(g()), float(value), float(a())));
}

void ColorPickerViewTouchBarView::setA(double value)
{
    if (value == a())
        return;
    setColor(QColor::fromRgbF(float(r()), float(g()), float(b()), float(value)));
}

// Index 0 is hue, 1 saturation and 2 value; no other index is valid. The other two parts are read
// from the present colour, and alpha stays as it is. The channels are stored one after another, so
// one move can raise the change count by up to three.
void ColorPickerViewTouchBarView::setHSVComponent(int index, double value)
{
    float hsvValues[3];
    hsv(hsvValues[0], hsvValues[1], hsvValues[2]);
    hsvValues[index] = float(value);
    float nr, ng, nb;
    KTColorHelper::convertHSVtoRGB(hsvValues[0], hsvValues[1], hsvValues[2], nr, ng, nb);
    setR(nr);
    setG(ng);
    setB(nb);
}

void ColorPickerViewTouchBarView::setH(double value) { setHSVComponent(0, value); }

void ColorPickerViewTouchBarView::setS(double value) { setHSVComponent(1, value); }

void ColorPickerViewTouchBarView::setV(double value) { setHSVComponent(2, value); }

void ColorPickerViewTouchBarView::callActionOnTargetBecauseColorHasBeenChanged() { emit colorChangedByUser(this); }

void ColorPickerViewTouchBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSliders();
}

// Saturation and brightness take a fifth of the width each, with gaps of 8. At width 100, t is 20:
// hue spans 0 to 44, saturation 52 to 72, brightness 80 to 100.
void ColorPickerViewTouchBarView::layoutSliders()
{
    const int W = width(), H = height();
    const int t = int(0.2 * W);
    m_hueSliderView->setGeometry(0, 0, W - 16 - 2 * t, H);
    m_saturationSliderView->setGeometry(W - 8 - 2 * t, 0, t, H);
    m_brightnessSliderView->setGeometry(W - t, 0, t, H);
}
