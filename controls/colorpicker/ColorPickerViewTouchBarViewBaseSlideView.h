// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ColorPickerViewTouchBarView;

// One touch-bar slider: a bar showing the colours it reaches and a knob at the current
// position. A press or drag moves the knob (clamped to 0..1) and reports the new colour.
class ColorPickerViewTouchBarViewBaseSlideView : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerViewTouchBarViewBaseSlideView(ColorPickerViewTouchBarView* pickerView);
    ~ColorPickerViewTouchBarViewBaseSlideView() override;

    virtual void returnColorValuesForPosition(double position, double& r, double& g, double& b) const;
    virtual double currentPosition() const { return 0; }
    virtual void setCurrentPosition(double position) { Q_UNUSED(position); }

    QRectF barRect() const;
    // A pan at x (this view's coordinates).
    void panTo(double x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    ColorPickerViewTouchBarView* m_pickerView;
};
