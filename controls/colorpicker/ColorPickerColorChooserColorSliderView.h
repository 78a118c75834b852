// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <QLineEdit>

// One gradient slider of the colour chooser: a rounded track filled from the colour at 0 to
// the colour at 1 with a ring knob. Horizontal sliders carry a label on the left and their
// value as 0..255 on the right; a click on that number opens a field to type it.
class ColorPickerColorChooserColorSliderView : public QWidget {
    Q_OBJECT
public:
    ColorPickerColorChooserColorSliderView(bool isHorizontal, QWidget* parent = nullptr);
    ~ColorPickerColorChooserColorSliderView() override;

    bool isHorizontal() const { return m_isHorizontal; }
    float value() const { return m_value; }
    // Ignores an unchanged value; does not send changed().
    void setValue(float value);
    void setMaxR(float maxR, float andMaxG, float andMaxB, float andMaxA, float andMinR, float andMinG, float andMinB,
                 float andMinA);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    void setLabelSpacing(int spacing);

    // The number field (horizontal sliders): opened by a click on the number.
    void addNumericTextField();
    void forceRemoveNumericTextField();
    QLineEdit* numericValueTextField() const { return m_numericValueTextField; }

    // Sets the value from a point in this view's coordinates, as the mouse does.
    void setNewValueWithPoint(const QPointF& point, bool isMouseDown);

    // The track and the knob centre in this view's coordinates.
    QRectF trackRect() const;
    QPointF knobCenter() const;

    // The number shown for the value, 0 to 255.
    QString numberText() const;

signals:
    void beginChange(ColorPickerColorChooserColorSliderView* slider);
    void changed(ColorPickerColorChooserColorSliderView* slider);
    void endChange(ColorPickerColorChooserColorSliderView* slider);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void numericTextChanged(const QString& text);

    bool m_isHorizontal;
    float m_value = 0;
    float m_maxR = 1, m_maxG = 1, m_maxB = 1, m_maxA = 1;
    float m_minR = 0, m_minG = 0, m_minB = 0, m_minA = 1;
    QString m_label;
    int m_labelSpacing = 0;
    QPointer<QLineEdit> m_numericValueTextField;
    bool m_numericTextFieldIsChanging = false;
    bool m_mouseIsDown = false;
};
