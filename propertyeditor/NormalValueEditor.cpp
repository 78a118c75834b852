// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/NormalValueEditor.h"

#include "core/support/KTNormalValue.h"

// Plugs KTNormalValue into the inherited vector editing by unpacking it into three components and
// building it again from them.
QMetaType NormalValueEditor::valueClass() const { return QMetaType::fromType<KTNormalValue>(); }

bool NormalValueEditor::componentsOfValue(const QVariant& value, float* components) const
{
    // On another type the components stay untouched, so callers must check the result before
    // reading them.
    if (value.metaType() != QMetaType::fromType<KTNormalValue>())
        return false;
    const KTNormalValue v = value.value<KTNormalValue>();
    components[0] = v.x;
    components[1] = v.y;
    components[2] = v.z;
    return true;
}

QVariant NormalValueEditor::valueWithComponents(float x, float y, float z) const
{
    return QVariant::fromValue(KTNormalValue::normalWithXYZ(x, y, z));
}
