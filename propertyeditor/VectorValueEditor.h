// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A three-component vector in three fields, without unit conversion. The value type is
// answered by valueClass(), so the normal editor only swaps the type.
class VectorValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    QList<PropertyEditorViewTextField*> fields() const { return m_fields; }

    virtual QMetaType valueClass() const;

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

protected:
    virtual bool componentsOfValue(const QVariant& value, float* components) const;
    virtual QVariant valueWithComponents(float x, float y, float z) const;

private:
    void controlTextDidChange();

    QList<PropertyEditorViewTextField*> m_fields;
    bool m_controlTextIsChanging = false;
};
