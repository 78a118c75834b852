// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A value editor whose value column is one text field; subclasses connect the field and
// fill it from the target.
class BaseSingleFieldValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextField* stringField() const { return m_field; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void setEnable(bool enable) override;

protected:
    PropertyEditorViewTextField* m_field = nullptr;
};
