// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/StringValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

void StringValueEditor::buildContent()
{
    BaseSingleFieldValueEditor::buildContent();
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { writeTypedValue(QVariant(text)); });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { endTyping(); });
    valueInTargetDidChange();
}

void StringValueEditor::valueInTargetDidChange()
{
    if (!m_field)
        return;
    const QString text = targetValue().toString();
    // The echo of our own write leaves the caret where it is.
    if (text != m_field->text())
        m_field->setText(text);
}
