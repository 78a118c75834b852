// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/BaseTextDescriptionValueEditor.h"

class PropertyEditorViewTextField;

// A value shown as a row of number fields, without unit conversion: the common part of the
// rectangle and vector editors. A committed edit of any field writes all of them; a field
// that does not read as a number refuses the input.
class NumberFieldsValueEditor : public BaseTextDescriptionValueEditor {
    Q_OBJECT

public:
    using BaseTextDescriptionValueEditor::BaseTextDescriptionValueEditor;

    QList<PropertyEditorViewTextField*> fields() const { return m_fields; }

    void buildContent() override;
    void layoutContent() override;
    int requiredHeightForWidth(double width) const override;
    void valueInTargetDidChange() override;
    void setEnable(bool enable) override;

protected:
    virtual int fieldCount() const = 0;
    // The target value's numbers, fieldCount() of them; false for a value of another type.
    virtual bool numbersOfValue(const QVariant& value, double* numbers) const = 0;
    // Writes the typed numbers (with the delta from `old`) to the target.
    virtual void writeNumbers(const double* numbers, const double* old) = 0;

private:
    void controlTextDidChange();

    QList<PropertyEditorViewTextField*> m_fields;
    bool m_controlTextIsChanging = false;
};
