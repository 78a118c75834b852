// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/NumberFieldsValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

#include <cmath>

namespace {
// Edits a value as a row of number fields, with the subclass translating between value and
// numbers. Target changes fill the fields, and a committed edit reads all of them, then writes
// them together or refuses the input. This constant sizes the stack arrays in both directions, so
// fieldCount() must not exceed it.
constexpr int maximumFields = 4;
}

void NumberFieldsValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    for (int k = 0; k < fieldCount(); ++k) {
        PropertyEditorViewTextField* field = makeField();
        connect(field, &PropertyEditorViewTextField::textCommitted, this, [this] { controlTextDidChange(); });
        // Replaces what was typed with the formatted target value once editing ends, which also
        // clears refused text.
        connect(field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
        m_fields.append(field);
    }
    valueInTargetDidChange();
}

void NumberFieldsValueEditor::valueInTargetDidChange()
{
    // Follows the target, so that a later edit of one field never writes stale numbers of
    // the others back.
    if (m_fields.isEmpty() || m_controlTextIsChanging)
        return;
    double numbers[maximumFields] = {};
    if (!numbersOfValue(targetValue(), numbers))
        return;
    for (int k = 0; k < m_fields.size(); ++k)
        m_fields.at(k)->setText(formatNumberForDisplay(numbers[k], usageIdentifier(), false));
}

void NumberFieldsValueEditor::controlTextDidChange()
{
    // Keeps valueInTargetDidChange() from rewriting the fields while they are read and written to
    // the target.
    m_controlTextIsChanging = true;
    double numbers[maximumFields] = {};
    bool valid = true;
    for (int k = 0; k < m_fields.size() && valid; ++k) {
        const std::optional<double> parsed
            = interpretNumberFromDisplay(m_fields.at(k)->text(), usageIdentifier(), false);
        valid = parsed.has_value() && isDrawableNumber(*parsed, usageIdentifier());
        // Narrowed to float, so the number passed on has float precision.
        if (valid)
            numbers[k] = float(*parsed);
    }
    if (valid) {
        // Stays at zero when the target's value has another type, so the delta is then taken from
        // zero.
        double old[maximumFields] = {};
        numbersOfValue(targetValue(), old);
        writeNumbers(numbers, old);
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}

void NumberFieldsValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (m_fields.isEmpty())
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // The fields share what the description leaves, with a gap of 4: W = 300, D = 100 and four
    // fields give starts at 100, 150, 200 and 250, each 46 wide.
    const double R = W - D;
    const int n = int(m_fields.size());
    for (int k = 0; k < n; ++k)
        m_fields.at(k)->setGeometry(int(std::round(D + k * R / n)), height() / 2 - 11, int(std::max(0.0, R / n - 4)),
                                    22);
}

int NumberFieldsValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 26); }

void NumberFieldsValueEditor::setEnable(bool enable)
{
    for (PropertyEditorViewTextField* field : std::as_const(m_fields))
        field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
