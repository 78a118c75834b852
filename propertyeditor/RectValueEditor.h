// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/NumberFieldsValueEditor.h"

// A rectangle in four fields (x, y, width, height), without unit conversion.
class RectValueEditor : public NumberFieldsValueEditor {
    Q_OBJECT

public:
    using NumberFieldsValueEditor::NumberFieldsValueEditor;

protected:
    int fieldCount() const override { return 4; }
    bool numbersOfValue(const QVariant& value, double* numbers) const override;
    void writeNumbers(const double* numbers, const double* old) override;
};
