// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A point (or a size) in two fields, converted to the display unit by its usage and shown
// with the unit's suffix; additional targets in delta mode move by the canvas difference.
class PointValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    PropertyEditorViewTextField* xField() const { return m_xField; }
    PropertyEditorViewTextField* yField() const { return m_yField; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

private:
    void controlTextDidChange();

    PropertyEditorViewTextField* m_xField = nullptr;
    PropertyEditorViewTextField* m_yField = nullptr;
    bool m_controlTextIsChanging = false;
};
