// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/VectorValueEditor.h"

#include "core/support/KTVectorValue.h"

// Translates between a KTVectorValue and the three numbers that the base class shows in its
// fields. Reading and writing both go through the virtual pair componentsOfValue() and
// valueWithComponents(), so a subclass for another value type overrides those two along with
// valueClass() and keeps the rest.
QMetaType VectorValueEditor::valueClass() const { return QMetaType::fromType<KTVectorValue>(); }

bool VectorValueEditor::componentsOfValue(const QVariant& value, float* components) const
{
    // Only the exact type is accepted, with no conversion; on false the caller's array is left
    // untouched.
    if (value.metaType() != QMetaType::fromType<KTVectorValue>())
        return false;
    const KTVectorValue v = value.value<KTVectorValue>();
    components[0] = v.x;
    components[1] = v.y;
    components[2] = v.z;
    return true;
}

QVariant VectorValueEditor::valueWithComponents(float x, float y, float z) const
{
    return QVariant::fromValue(KTVectorValue::vectorWithXYZ(x, y, z));
}

bool VectorValueEditor::numbersOfValue(const QVariant& value, double* numbers) const
{
    float components[3] = { 0, 0, 0 };
    if (!componentsOfValue(value, components))
        return false;
    for (int k = 0; k < 3; ++k)
        numbers[k] = components[k];
    return true;
}

// Both sides are narrowed to float before subtracting. Going from (1, 2, 3) to (1, 5, 3) writes
// the new vector with the delta (0, 3, 0).
void VectorValueEditor::writeNumbers(const double* numbers, const double* old)
{
    const float x = float(numbers[0]), y = float(numbers[1]), z = float(numbers[2]);
    // The delta is a plain vector whatever the edited type; delta mode ignores it.
    const QVariant delta
        = QVariant::fromValue(KTVectorValue::vectorWithXYZ(x - float(old[0]), y - float(old[1]), z - float(old[2])));
    writeValue(valueWithComponents(x, y, z), delta);
}
