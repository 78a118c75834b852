// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorChooserColorSliderView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
float clampUnit(float value)
{
    // Comparisons with NaN are false, so the negated test catches it where value <= 0 would let it
    // through.
    if (!(value > 0.0f)) // NaN too
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// Clamped first because fromRgbF gives an invalid colour for an alpha outside 0..1.
QColor unitColor(float r, float g, float b, float a)
{
    return QColor::fromRgbF(clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a));
}
}

ColorPickerColorChooserColorSliderView::ColorPickerColorChooserColorSliderView(bool isHorizontal, QWidget* parent)
    : QWidget(parent)
    , m_isHorizontal(isHorizontal)
{
    // paintEvent leaves the area around the track untouched, so Qt has to draw the background
    // beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ColorPickerColorChooserColorSliderView::~ColorPickerColorChooserColorSliderView() = default;

// Stores the value without clamping it and without emitting changed. Callers clamp, and a listener
// may set the value from its changed handler without starting a loop.
void ColorPickerColorChooserColorSliderView::setValue(float value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
    // An open field follows values set from elsewhere. setText does not emit textEdited, so this
    // does not come back through numericTextChanged.
    if (!m_numericTextFieldIsChanging && m_numericValueTextField)
        m_numericValueTextField->setText(numberText());
}

void ColorPickerColorChooserColorSliderView::setMaxR(float maxR, float andMaxG, float andMaxB, float andMaxA,
                                                     float andMinR, float andMinG, float andMinB, float andMinA)
{
    m_maxR = maxR;
    m_maxG = andMaxG;
    m_maxB = andMaxB;
    m_maxA = andMaxA;
    m_minR = andMinR;
    m_minG = andMinG;
    m_minB = andMinB;
    m_minA = andMinA;
    update();
}

void ColorPickerColorChooserColorSliderView::setLabel(const QString& label)
{
    m_label = label;
    update();
}

void ColorPickerColorChooserColorSliderView::setLabelSpacing(int spacing)
{
    m_labelSpacing = spacing;
    update();
}

QString ColorPickerColorChooserColorSliderView::numberText() const
{
    // A value that went through the chooser's hue/saturation/value and back lands a hair
    // below the number it came from (18/255 as 17.9998): that is still 18. 0.5 stays 127.
    return QString::number(int(std::floor(m_value * 255.0f + 1e-3f)));
}

// A horizontal track leaves the label spacing free on the left and 32 pixels for the number on the
// right: 200 wide with a spacing of 20, it runs from 20 to 168.
QRectF ColorPickerColorChooserColorSliderView::trackRect() const
{
    const double w = width(), h = height(), L = m_labelSpacing;
    if (m_isHorizontal)
        return QRectF(L, h / 2 - 6, w - 32 - L, 12);
    return QRectF(w / 2 - 6, 0, 12, h);
}

// The knob centre stays 6 pixels inside each end of the track. With the same 200 and 20, value 0
// sits at 26 and value 1 at 162. setNewValueWithPoint inverts this formula, so the two must change
// together.
QPointF ColorPickerColorChooserColorSliderView::knobCenter() const
{
    const double w = width(), h = height(), L = m_labelSpacing;
    if (m_isHorizontal)
        return QPointF(m_value * (w - 44 - L) + L + 6, h / 2);
    // Value 1 is at the top.
    return QPointF(w / 2, h - (m_value * (h - 12) + 6));
}

void ColorPickerColorChooserColorSliderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QPainterPath path;
    path.addRoundedRect(track, 6, 6);

    // A checkerboard shows through where the gradient is translucent.
    if (m_maxA < 1.0f || m_minA < 1.0f) {
        // The clip must end with the checkerboard, hence the save and restore; it also trims the
        // cells that overhang the rounded ends.
        painter.save();
        painter.setClipPath(path);
        painter.fillRect(track, Qt::white);
        const double cell = 4;
        for (double y = track.top(); y < track.bottom(); y += cell)
            for (double x = track.left(); x < track.right(); x += cell)
                if ((int(std::floor((x - track.left()) / cell)) + int(std::floor((y - track.top()) / cell))) % 2)
                    painter.fillRect(QRectF(x, y, cell, cell), QColor(204, 204, 204));
        painter.restore();
    }

    QLinearGradient gradient;
    // The minimum colour lies at the left or the bottom, where knobCenter puts value 0.
    if (m_isHorizontal) {
        gradient = QLinearGradient(track.topLeft(), track.topRight());
    } else {
        gradient = QLinearGradient(track.bottomLeft(), track.topLeft());
    }
    gradient.setColorAt(0, unitColor(m_minR, m_minG, m_minB, m_minA));
    gradient.setColorAt(1, unitColor(m_maxR, m_maxG, m_maxB, m_maxA));
    painter.fillPath(path, gradient);
    // A hairline keeps light gradients visible on a light background and dark ones on dark.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.drawPath(path);

    const QPointF knob = knobCenter();
    // Whole coordinates keep the small ring equally sharp at each value.
    const QPointF centre(std::round(knob.x()), std::round(knob.y()));
    painter.setBrush(Qt::NoBrush);
    // A wide, half-transparent white ring under a thin black one keeps the knob visible on dark
    // and light colours.
    painter.setPen(QPen(QColor(255, 255, 255, 128), 4));
    painter.drawEllipse(centre, 3, 3);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(centre, 3, 3);

    const QColor textColor = ECAppearanceHelper::sharedAppearanceHelper()->opaqueSecondaryLabelColor();
    painter.setPen(textColor);
    if (!m_label.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        painter.drawText(QRectF(6, 1, m_labelSpacing, height() - 2), Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
    // The open text field covers the same 28 pixels, so the number is painted only without it.
    if (m_isHorizontal && !m_numericValueTextField) {
        QFont font = painter.font();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.drawText(QRectF(width() - 28, 2, 28, height() - 4), Qt::AlignCenter, numberText());
    }
}

// Turns a point into a value. With a width of 200 and a spacing of 20, x = 94 gives (94 - 26) /
// 136 = 0.5.
void ColorPickerColorChooserColorSliderView::setNewValueWithPoint(const QPointF& point, bool isMouseDown)
{
    const double w = width(), h = height(), L = m_labelSpacing;
    float value;
    if (m_isHorizontal) {
        // Only a press opens the number field; a drag that runs into this area is held at value 1.
        if (isMouseDown && point.x() > w - 20) {
            addNumericTextField();
            return;
        }
        value = float((point.x() - 6 - L) / (w - 44 - L));
    } else {
        // Widget y grows downwards, so it is flipped: at height 112, y = 6 gives 100 / 100 = 1.
        const double upY = h - point.y();
        value = float((upY - 6) / (h - 12));
    }
    // Points beyond the ends are held at 0 or 1, and clamping also covers a slider so small that
    // the division above is by zero. changed is emitted even when the value stays the same.
    setValue(clampUnit(value));
    emit changed(this);
}

void ColorPickerColorChooserColorSliderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // beginChange comes before the first changed and endChange after the last, so a listener can
    // treat a whole drag as one change.
    m_mouseIsDown = true;
    emit beginChange(this);
    setNewValueWithPoint(event->position(), true);
}

void ColorPickerColorChooserColorSliderView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseIsDown)
        setNewValueWithPoint(event->position(), false);
}

void ColorPickerColorChooserColorSliderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_mouseIsDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    emit endChange(this);
    m_mouseIsDown = false;
}

void ColorPickerColorChooserColorSliderView::addNumericTextField()
{
    if (m_numericValueTextField)
        return;
    auto* field = new QLineEdit(this);
    // The field lies exactly over the painted number.
    field->setGeometry(QRect(width() - 28, 0, 28, height()));
    field->setText(numberText());
    QFont font = field->font();
    font.setPixelSize(9);
    field->setFont(font);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    field->setTextMargins(0, 0, 0, 0);
    // The range is wider than 0..255 on purpose of typing: 300 is accepted as text and
    // numericTextChanged clamps its value.
    field->setValidator(new QIntValidator(-9999, 9999, field));
    connect(field, &QLineEdit::textEdited, this, &ColorPickerColorChooserColorSliderView::numericTextChanged);
    connect(field, &QLineEdit::editingFinished, this, [this] {
        // Removing the field inside its own signal is unsafe; leave that to the event loop.
        QMetaObject::invokeMethod(this, &ColorPickerColorChooserColorSliderView::forceRemoveNumericTextField,
                                  Qt::QueuedConnection);
    });
    m_numericValueTextField = field;
    field->show();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    update();
}

// editingFinished can queue this more than once; a later call finds the pointer cleared and does
// nothing.
void ColorPickerColorChooserColorSliderView::forceRemoveNumericTextField()
{
    if (!m_numericValueTextField)
        return;
    QLineEdit* field = m_numericValueTextField;
    m_numericValueTextField = nullptr;
    // Disconnected before hiding, because hiding a focused field takes its focus, which can emit
    // editingFinished and queue another removal.
    field->disconnect(this);
    field->hide();
    field->deleteLater();
    update();
}

void ColorPickerColorChooserColorSliderView::numericTextChanged(const QString& text)
{
    // An empty text or a lone minus sign is no number yet; the slider keeps its last value until
    // one is typed.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return;
    // Numbers outside 0..255 would carry components outside 0..1 into the document.
    const int clamped = std::clamp(number, 0, 255);
    // The text stays as typed until it is committed, also while the chooser hands the
    // value back to this slider: rewriting it under the caret garbles the next keystroke.
    m_numericTextFieldIsChanging = true;
    // Typing 300 gives 255 and so value 1; typing 128 gives about 0.502, which numberText turns
    // back into 128.
    setValue(float(clamped) * (1.0f / 255.0f));
    emit changed(this);
    m_numericTextFieldIsChanging = false;
}
