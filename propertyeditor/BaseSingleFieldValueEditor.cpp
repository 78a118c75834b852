// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/BaseSingleFieldValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

#include <algorithm>

// Puts one text field beside the description label: buildContent creates it after the label,
// layoutContent fits it into the value column, and setEnable passes the state to both.
void BaseSingleFieldValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_field = makeField();
}

void BaseSingleFieldValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_field)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // Centred at a fixed height of 22: in a row of 26, y is 13 - 11 = 2, which leaves 2 below as
    // well.
    m_field->setGeometry(D, height() / 2 - 11, std::max(0, W - D), 22);
}

int BaseSingleFieldValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 26); }

void BaseSingleFieldValueEditor::setEnable(bool enable)
{
    if (m_field)
        m_field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
