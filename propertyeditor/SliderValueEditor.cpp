// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/SliderValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "propertyeditor/PropertyEditorViewSlider.h"
#include "propertyeditor/PropertyEditorViewTextField.h"

#include <cmath>

namespace K = ECValueDescriptionKeys;

// Builds a slider and a text field showing one value. The slider holds the working number:
// dragging writes it and refreshes the text, while committed text is parsed into the slider and
// written from there. A change in the target flows back through valueInTargetDidChange().
void SliderValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    const QVariantMap description = valueDescription();
    m_roundValue = description.value(K::RoundValue).toBool();
    const float minimum = description.value(K::MinValue).toFloat();
    const float maximum = description.value(K::MaxValue).toFloat();
    // A range within 0 to 1 is shown as a percentage, one of 0 to 10 as it is. Missing limits read
    // as 0 and so count as a percentage too.
    m_percentageValue = minimum >= 0 && maximum <= 1;

    m_slider = new PropertyEditorViewSlider(this);
    m_slider->setFloatRange(minimum, maximum);
    float value = targetValue(true).toFloat();
    if (m_roundValue)
        value = std::round(value);
    m_slider->setFloatValue(value);
    connect(m_slider, &PropertyEditorViewSlider::floatValueChanged, this, [this] { sliderChanged(); });
    m_slider->show();

    m_field = makeField();
    m_field->setAlignment(Qt::AlignCenter);
    QFont font = m_field->font();
    font.setPointSizeF(9);
    m_field->setFont(font);
    // The field emits textCommitted() from its own, earlier editingFinished connection. So typed
    // text is written first, and the refill on the next line then shows what the target really
    // holds.
    connect(m_field, &PropertyEditorViewTextField::textCommitted, this, [this] { controlTextDidChange(); });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
    updateSliderValue();
}

void SliderValueEditor::sliderChanged()
{
    updateValue();
    updateSliderValue();
}

// Expects the slider to be set already. With rounding on, a slider at 3.6 and a target at 3 write
// 4 with a delta of 1.
void SliderValueEditor::updateValue()
{
    if (!m_slider)
        return;
    float value = float(m_slider->floatValue());
    if (m_roundValue)
        value = std::round(value);
    // Read before writing, or the delta would come out as zero.
    const float old = targetValue(true).toFloat();
    writeValue(QVariant(value), QVariant(float(value - old)), true);
}

// Despite its name it leaves the slider alone and refreshes the field's text and unit from it.
void SliderValueEditor::updateSliderValue()
{
    if (!m_slider || !m_field)
        return;
    double x = float(m_slider->floatValue());
    if (m_roundValue)
        x = std::round(x);
    else if (m_percentageValue)
        x *= 100;
    // While typed text is being committed, the field must not be overwritten by a refresh that the
    // write sets off.
    if (m_controlTextIsChanging)
        return;
    const QString usage = usageIdentifier();
    // The conversion works on an array; only the first entry is used here.
    double values[2] = { x, 0 };
    convertUnitsToDisplayMeasurementUnits(values, usage);
    m_field->setText(formatNumberForDisplay(values[0], usage, m_roundValue || m_percentageValue));
    m_field->setAbbreviatedUnit(abbreviatedMeasurementUnitForUsageIdentifier(usage));
}

// Typing 25 in an unrounded 0 to 1 range without a unit gives 0.25. Typing 150 gives 1.5, which
// the slider clamps to 1. Empty text counts as 0, and text that cannot be parsed writes nothing.
void SliderValueEditor::controlTextDidChange()
{
    m_controlTextIsChanging = true;
    QString text = m_field->text();
    if (text.trimmed().isEmpty())
        text = QStringLiteral("0");
    const QString usage = usageIdentifier();
    const std::optional<double> parsed = interpretNumberFromDisplay(text, usage, m_roundValue || m_percentageValue);
    if (parsed) {
        double values[2] = { *parsed, 0 };
        convertUnitsFromDisplayMeasurementUnits(values, usage);
        double value = values[0];
        if (m_percentageValue)
            value /= 100;
        m_slider->setFloatValue(value);
        // Setting the slider from code emits no signal, so the write has to be made explicitly.
        updateValue();
    } else {
        refuseInput();
    }
    // Must be reached on every path; left set, it would stop the field from refreshing.
    m_controlTextIsChanging = false;
}

void SliderValueEditor::valueInTargetDidChange()
{
    if (!m_slider)
        return;
    // Emits nothing, so showing the target's value does not write it back.
    m_slider->setFloatValue(targetValue(true).toFloat());
    updateSliderValue();
}

void SliderValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_slider)
        return;
    const int W = width();
    const int H = height();
    const int D = textDescriptionWidthForWidth(W);
    // With W = 300, H = 22 and D = 105 the slider spans x 102 to 243 and the field x 247 to 300,
    // flush with the right edge.
    const QRect slider(D - 3, H / 2 - 10, std::max(0, W - 54 - D), 20);
    m_slider->setGeometry(slider);
    // Not QRect::right(), which is one less than x plus width.
    const int right = slider.x() + slider.width();
    m_field->setGeometry(right + 4, H / 2 - 9, std::max(0, W - 4 - right), 18);
}

// 22 leaves one pixel above and below the slider's 20.
int SliderValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 22); }

void SliderValueEditor::setEnable(bool enable)
{
    if (m_slider)
        m_slider->setEnabled(enable);
    if (m_field)
        m_field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}

// Keyboard focus goes to the text field, not the slider; null before buildContent().
QWidget* SliderValueEditor::controlForKeyViewChain() const { return m_field; }

void SliderValueEditor::teardown() { BaseTextDescriptionValueEditor::teardown(); }
