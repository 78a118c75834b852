// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propertyeditor/VectorValueEditor.h"

// The vector editor for surface normals.
class NormalValueEditor : public VectorValueEditor {
    Q_OBJECT

public:
    using VectorValueEditor::VectorValueEditor;

    // Ties the inherited vector editing to one value type: these overrides name the type, split a
    // value into components and join them again.
    QMetaType valueClass() const override;

protected:
    bool componentsOfValue(const QVariant& value, float* components) const override;
    QVariant valueWithComponents(float x, float y, float z) const override;
};
