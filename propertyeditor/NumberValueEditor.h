// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A number in the target's own units (no conversion; the usage only picks the format),
// written as a double at every keystroke that parses.
class NumberValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextField* stringField() const { return m_field; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

private:
    void controlTextDidChange();

    PropertyEditorViewTextField* m_field = nullptr;
    bool m_controlTextIsChanging = false;
};
