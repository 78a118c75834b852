// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// Keeps one colour as hue, saturation, value and alpha and shows it on a wheel and five sliders at
// once. An edit on one of them returns to the chooser, which completes it to a full colour and
// hands it to setH; that stores it, refreshes the controls and emits changed. The wheel calls the
// chooser directly, while the sliders reach it through signals. The two buttons hand their work to
// the ColorPickerView, so they act only once one has been set.
class ColorPickerColorChooserColorSliderView;
class ColorPickerColorChooserColorWheelView;
class ColorPickerView;
class QToolButton;

// A hue/saturation/value editor with alpha: the wheel, a lightness slider and red, green,
// blue and alpha sliders, plus the pipette and system-dialog buttons. It writes nothing
// itself; it reports willBeginChanging, changed and didEndChanging.
class ColorPickerColorChooserView : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerColorChooserView(QWidget* parent = nullptr);
    ~ColorPickerColorChooserView() override;

    // h, s, v and a are -1 until the first set.
    float h() const { return m_h; }
    float s() const { return m_s; }
    float v() const { return m_v; }
    float a() const { return m_a; }
    // A negative andV keeps the former hue and saturation. changed() is sent only when
    // andCallTarget is true.
    void setH(float h, float andS, float andV, float andA, bool andCallTarget = false);

    ColorPickerView* colorPickerView() const;
    void setColorPickerView(ColorPickerView* view);

    ColorPickerColorChooserColorWheelView* colorWheelView() const { return m_colorWheelView; }
    ColorPickerColorChooserColorSliderView* lightnessSlider() const { return m_lightnessSlider; }
    ColorPickerColorChooserColorSliderView* redSlider() const { return m_redSlider; }
    ColorPickerColorChooserColorSliderView* greenSlider() const { return m_greenSlider; }
    ColorPickerColorChooserColorSliderView* blueSlider() const { return m_blueSlider; }
    ColorPickerColorChooserColorSliderView* alphaSlider() const { return m_alphaSlider; }
    QToolButton* pickColorFromScreenButton() const { return m_pickColorFromScreenButton; }
    QToolButton* pickColorFromColorDialogButton() const { return m_pickColorFromColorDialogButton; }

    // From the wheel.
    void colorWheelWillBeginChangingColor();
    void colorWheelDidChangeColorToH(float h, float andS);
    void colorWheelDidEndChangingColor();

signals:
    // Comes before the first changed() of a mouse drag on the wheel; didEndChanging closes the
    // drag.
    void willBeginChanging(ColorPickerColorChooserView* chooser);
    void changed(ColorPickerColorChooserView* chooser);
    void didEndChanging(ColorPickerColorChooserView* chooser);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSubviews();
    // Works out the new colour from the slider that moved, then goes through setH.
    void sliderChanged(ColorPickerColorChooserColorSliderView* slider);
    void updateButtonImages();
    void pickColorFromScreen();
    void pickColorFromColorDialog();

    ColorPickerColorChooserColorWheelView* m_colorWheelView;
    ColorPickerColorChooserColorSliderView* m_lightnessSlider;
    ColorPickerColorChooserColorSliderView* m_redSlider;
    ColorPickerColorChooserColorSliderView* m_greenSlider;
    ColorPickerColorChooserColorSliderView* m_blueSlider;
    ColorPickerColorChooserColorSliderView* m_alphaSlider;
    QToolButton* m_pickColorFromScreenButton;
    QToolButton* m_pickColorFromColorDialogButton;
    float m_h = -1, m_s = -1, m_v = -1, m_a = -1;
    // Not owned; turns null when the picker is destroyed.
    QPointer<ColorPickerView> m_colorPickerView;
};
