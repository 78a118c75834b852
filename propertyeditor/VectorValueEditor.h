// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/NumberFieldsValueEditor.h"

// A three-component vector in three fields, without unit conversion. The value type is
// answered by valueClass(), so the normal editor only swaps the type.
class VectorValueEditor : public NumberFieldsValueEditor {
    Q_OBJECT

public:
    using NumberFieldsValueEditor::NumberFieldsValueEditor;

    virtual QMetaType valueClass() const;

protected:
    virtual bool componentsOfValue(const QVariant& value, float* components) const;
    virtual QVariant valueWithComponents(float x, float y, float z) const;

    int fieldCount() const override { return 3; }
    bool numbersOfValue(const QVariant& value, double* numbers) const override;
    void writeNumbers(const double* numbers, const double* old) override;
};
