// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A rectangle in four fields (x, y, width, height), without unit conversion.
class RectValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    QList<PropertyEditorViewTextField*> fields() const { return m_fields; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

private:
    void controlTextDidChange();

    QList<PropertyEditorViewTextField*> m_fields;
    bool m_controlTextIsChanging = false;
};
