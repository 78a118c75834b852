// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// Keeps a colour and offers it by channel, as RGB and as HSV, to the three slider children and to
// the owner. A slider reads its knob position from h(), s() or v(), writes through the matching
// setter and then has the signal sent. The owner listens to the signal and reads color().
class ColorPickerViewTouchBarViewBaseSlideView;

// The picker's touch-bar item: hue, saturation and brightness sliders over the colour.
class ColorPickerViewTouchBarView : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerViewTouchBarView(QWidget* parent = nullptr);
    ~ColorPickerViewTouchBarView() override;

    QColor color() const { return m_color; }
    // An equal colour changes nothing and redraws nothing.
    void setColor(const QColor& color);

    double r() const { return m_color.redF(); }
    double g() const { return m_color.greenF(); }
    double b() const { return m_color.blueF(); }
    double a() const { return m_color.alphaF(); }
    // Recomputed from m_color on each call; no HSV value is stored.
    double h() const;
    double s() const;
    double v() const;
    void setR(double value);
    void setG(double value);
    void setB(double value);
    void setA(double value);
    void setH(double value);
    void setS(double value);
    void setV(double value);

    // Called by a slider after it has written its new position, so that listeners find the new
    // colour in color(). The setters do not call it.
    void callActionOnTargetBecauseColorHasBeenChanged();

    ColorPickerViewTouchBarViewBaseSlideView* hueSliderView() const { return m_hueSliderView; }
    ColorPickerViewTouchBarViewBaseSlideView* saturationSliderView() const { return m_saturationSliderView; }
    ColorPickerViewTouchBarViewBaseSlideView* brightnessSliderView() const { return m_brightnessSliderView; }
    // How often a new colour was taken (tests).
    int colorChangeCount() const { return m_colorChangeCount; }

signals:
    void colorChangedByUser(ColorPickerViewTouchBarView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSliders();
    void hsv(float& h, float& s, float& v) const;
    void setHSVComponent(int index, double value);

    QColor m_color = QColor(0, 0, 0);
    // The sliders are children of this widget and are deleted with it.
    ColorPickerViewTouchBarViewBaseSlideView* m_hueSliderView;
    ColorPickerViewTouchBarViewBaseSlideView* m_saturationSliderView;
    ColorPickerViewTouchBarViewBaseSlideView* m_brightnessSliderView;
    int m_colorChangeCount = 0;
};
