// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"

#include "controls/colorpicker/ColorPickerColorChooserView.h"
#include "core/support/KTColorHelper.h"
#include "core/support/KTGeometryHelper.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Hue of a direction (X right, Y up, d its length): 0 at the right, counter-clockwise.
float hueForDirection(float X, float Y, float d)
{
    // The centre has no direction, so d must be above 0 before the division, and X must lie within
    // -d to d to keep acos in its domain. Other input, NaN included, gets 1, which is the same
    // angle as 0.
    if (d > 0.0f && X >= -d && X <= d) {
        float h = std::acos(X / d) / (2.0f * std::numbers::pi_v<float>);
        // acos only tells angles of the upper half apart, giving 0 to 0.5, so the lower half is
        // mirrored. Straight down, X 0 and Y -1 give 0.25 first and then 0.75.
        if (Y < 0.0f)
            h = 1.0f - h;
        return h;
    }
    return 1.0f;
}
}

ColorPickerColorChooserColorWheelView::ColorPickerColorChooserColorWheelView(
    ColorPickerColorChooserView* colorChooserView, QWidget* parent)
    : QWidget(parent)
    , m_colorChooserView(colorChooserView)
{
    // A click moves the keyboard focus here, but Tab passes the wheel by.
    setFocusPolicy(Qt::ClickFocus);
}

ColorPickerColorChooserColorWheelView::~ColorPickerColorChooserColorWheelView() = default;

void ColorPickerColorChooserColorWheelView::setH(float h, float andS, float andV, float)
{
    // Only stores and schedules a repaint. It does not report back to the chooser, so the chooser
    // can call it while handling a change from this wheel. The fourth parameter, alpha, plays no
    // part in the picture.
    m_currentH = h;
    m_currentS = andS;
    m_currentV = andV;
    update();
}

QRectF ColorPickerColorChooserColorWheelView::rectForColorWheel() const
{
    return KTGeometryHelper::fittedRectInBounds(QRectF(rect()), QSizeF(width(), width()));
}

void ColorPickerColorChooserColorWheelView::setColorFromPoint(const QPointF& point, Qt::KeyboardModifiers withModifiers)
{
    const QRectF q = rectForColorWheel();
    if (q.width() <= 0)
        return;
    // Measured with y upward from the wheel's bottom-left corner.
    float px = float(point.x() - q.x());
    // Widget y grows downward while the hue is measured counter-clockwise with y up, so y is
    // flipped here.
    float py = float(q.y() + q.height() - point.y());
    const float cx = float(q.width() / 2), cy = float(q.height() / 2);
    const float radius = float(q.width() / 2);
    const float dx = px - cx, dy = py - cy;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A point beyond the rim is pulled back along its own direction, so a drag that leaves the
    // wheel still turns the hue at full saturation. With radius 100 and dx 150, dy 0, px becomes
    // cx + 100.
    if (distance > radius) {
        px = cx + dx * radius / distance;
        py = cy + dy * radius / distance;
    }
    const int half = int(q.width()) / 2;
    if (half <= 0)
        return;
    // Position and half width are both cut to whole numbers, so the ratio can still pass 1. In a
    // wheel 201 wide, half is 100 and the right rim at px 201 gives 101 / 100 = 1.01, which is why
    // the length is limited again below.
    float X = float(int(px) - half) / float(half);
    float Y = float(int(py) - half) / float(half);
    float d = std::sqrt(X * X + Y * Y);
    if (d > 1.0f) {
        X /= d;
        Y /= d;
        d = 1.0f;
    }
    float s = std::clamp(d, 0.0f, 1.0f);
    const float h = hueForDirection(X, Y, d);
    // Makes pure grey easy to hit: with half at 100, a click 4 to the right of the centre has
    // saturation 0.04 and becomes 0, while Ctrl keeps the 0.04. The hue is passed on in both
    // cases.
    if (!(withModifiers & Qt::ControlModifier) && s < 0.05f)
        s = 0.0f;
    // The wheel's own state is set before the chooser hears of it, because the chooser answers by
    // calling setH on this same view.
    m_currentH = h;
    m_currentS = s;
    update();
    if (m_colorChooserView)
        m_colorChooserView->colorWheelDidChangeColorToH(h, s);
}

QImage ColorPickerColorChooserColorWheelView::colorWheelImageForSize(const QSizeF& size, double andContentsScaleFactor,
                                                                     float v)
{
    // Whole pixels, so that every write lands inside the buffer.
    const int PW = int(std::lround(size.width() * andContentsScaleFactor));
    const int PH = int(std::lround(size.height() * andContentsScaleFactor));
    if (PW <= 0 || PH <= 0 || size.width() <= 0)
        return {};
    QImage image(PW, PH, QImage::Format_ARGB32_Premultiplied);
    // Pixels on and outside the circle are skipped in the loop below, so they have to start out
    // transparent.
    image.fill(0);
    image.setDevicePixelRatio(andContentsScaleFactor);
    const int half = PW / 2;
    if (half <= 0)
        return image;
    // Width of the soft rim in units of the radius: one point, whatever the scale. A wheel 200
    // points wide has a radius of 100, so the edge is 2 / 200 = 0.01 and a saturation of 0.995
    // gets about half alpha.
    const float edge = float(2.0 / size.width());
    for (int i = 0; i < PH; ++i) {
        // Row i counts upward from the bottom of the image.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(PH - 1 - i));
        for (int j = 0; j < PW; ++j) {
            // Both axes are measured from half the pixel width, so the circle is centred only when
            // the size is square, as rectForColorWheel provides it.
            float X = float(j - half) / float(half);
            float Y = float(i - half) / float(half);
            float d = std::sqrt(X * X + Y * Y);
            if (d > 1.0f) {
                X /= d;
                Y /= d;
                d = 1.0f;
            }
            const float s = std::clamp(d, 0.0f, 1.0f);
            float alpha;
            if (s >= 1.0f)
                alpha = 0.0f;
            else if (s <= 1.0f - edge)
                alpha = 1.0f;
            else
                alpha = (1.0f - s) / edge;
            if (alpha <= 0.0f)
                continue;
            float r, g, b;
            KTColorHelper::convertHSVtoRGB(hueForDirection(X, Y, d), s, v, r, g, b);
            const float A = alpha * 255.0f;
            auto byte = [](float x) { return int(std::clamp(x, 0.0f, 255.0f)); };
            // The format is premultiplied, so each channel is scaled by the same alpha. A full red
            // at half alpha is stored as 127, 0, 0 with alpha 127.
            line[j] = qRgba(byte(r * A), byte(g * A), byte(b * A), byte(A));
        }
    }
    return image;
}

void ColorPickerColorChooserColorWheelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF q = rectForColorWheel();
    if (q.width() <= 0 || q.height() <= 0)
        return;
    const double scale = devicePixelRatioF();
    // Hue and saturation are left out of the test since they only move the marker, so a drag on
    // the wheel reuses the image instead of computing each pixel again.
    if (m_colorWheelImage.isNull() || m_vOfColorWheelImage != m_currentV || m_contentsScaleOfColorWheelImage != scale
        || m_widthOfColorWheelImage != q.width() || m_heightOfColorWheelImage != q.height()) {
        m_vOfColorWheelImage = m_currentV;
        m_contentsScaleOfColorWheelImage = scale;
        m_widthOfColorWheelImage = q.width();
        m_heightOfColorWheelImage = q.height();
        m_colorWheelImage = colorWheelImageForSize(q.size(), scale, m_currentV);
    }
    painter.drawImage(q, m_colorWheelImage);

    const float halfW = float(q.width() / 2), halfH = float(q.height() / 2);
    const float angle = 2.0f * std::numbers::pi_v<float> * m_currentH;
    float mx = float(q.x()) + halfW + m_currentS * halfW * std::cos(angle);
    // The sine is subtracted because y grows downward: hue 0.25 at saturation 1 gives a sine of 1
    // and puts the marker at the top of the rim.
    float my = float(q.y()) + halfH - m_currentS * halfH * std::sin(angle);
    if (std::isnan(mx) || std::isnan(my)) {
        mx = float(q.center().x());
        my = float(q.center().y());
    }
    const QPointF marker(std::round(mx), std::round(my));
    painter.setBrush(Qt::NoBrush);
    // A wide translucent white ring under a thin black one keeps the marker visible on both dark
    // and light colours.
    painter.setPen(QPen(QColor(255, 255, 255, 128), 4));
    painter.drawEllipse(marker, 5, 5);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(marker, 5, 5);
}

void ColorPickerColorChooserColorWheelView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_mouseIsDown = true;
    // The begin notice has to precede setColorFromPoint, which already sends the first change of
    // the drag.
    if (m_colorChooserView)
        m_colorChooserView->colorWheelWillBeginChangingColor();
    setColorFromPoint(event->position(), event->modifiers());
}

void ColorPickerColorChooserColorWheelView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseIsDown)
        setColorFromPoint(event->position(), event->modifiers());
}

void ColorPickerColorChooserColorWheelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mouseIsDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release point is not picked again; the colour stays as the last press or move set it.
    if (m_colorChooserView)
        m_colorChooserView->colorWheelDidEndChangingColor();
    m_mouseIsDown = false;
}
