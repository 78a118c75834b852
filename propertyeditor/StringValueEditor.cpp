// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/StringValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

void StringValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_field = makeField();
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

void StringValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_field)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    m_field->setGeometry(D, height() / 2 - 11, std::max(0, W - D), 22);
}

int StringValueEditor::requiredHeightForWidth(double width) const
{
    return heightWithMinimum(width, 26);
}

void StringValueEditor::setEnable(bool enable)
{
    if (m_field)
        m_field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
