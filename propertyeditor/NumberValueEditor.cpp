// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/NumberValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

// Keeps the inherited text field and the target's number in step: a refresh formats the stored
// value, a commit parses the text and writes it or refuses it. Finishing an edit reloads the
// stored value, so text that was not written does not stay.
void NumberValueEditor::buildContent()
{
    BaseSingleFieldValueEditor::buildContent();
    connect(m_field, &PropertyEditorViewTextField::textCommitted, this, [this] { controlTextDidChange(); });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
    valueInTargetDidChange();
}

void NumberValueEditor::valueInTargetDidChange()
{
    if (!m_field || m_controlTextIsChanging)
        return;
    const QVariant value = targetValue();
    if (value.isValid())
        m_field->setText(formatNumberForDisplay(value.toDouble(), usageIdentifier(), false));
}

void NumberValueEditor::controlTextDidChange()
{
    // While set, valueInTargetDidChange() returns early, so a refresh set off by writeValue()
    // cannot replace the text during the commit.
    m_controlTextIsChanging = true;
    const std::optional<double> parsed = interpretNumberFromDisplay(m_field->text(), usageIdentifier(), false);
    if (parsed && isDrawableNumber(*parsed, usageIdentifier())) {
        const double old = targetValue().toDouble();
        writeValue(QVariant(*parsed), QVariant(float(*parsed - old)));
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}
