// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/VectorValueEditor.h"

#include "core/support/KTVectorValue.h"
#include "propertyeditor/PropertyEditorViewTextField.h"

#include <cmath>

QMetaType VectorValueEditor::valueClass() const
{
    return QMetaType::fromType<KTVectorValue>();
}

bool VectorValueEditor::componentsOfValue(const QVariant& value, float* components) const
{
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

void VectorValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    for (int k = 0; k < 3; ++k) {
        PropertyEditorViewTextField* field = makeField();
        connect(field, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
        connect(field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
        m_fields.append(field);
    }
    valueInTargetDidChange();
}

void VectorValueEditor::valueInTargetDidChange()
{
    // Follows the target, so that a later edit never writes stale components back.
    if (m_fields.isEmpty() || m_controlTextIsChanging)
        return;
    float components[3] = { 0, 0, 0 };
    if (!componentsOfValue(targetValue(), components))
        return;
    for (int k = 0; k < 3; ++k)
        m_fields.at(k)->setText(formatNumberForDisplay(components[k], usageIdentifier(), false));
}

void VectorValueEditor::controlTextDidChange()
{
    m_controlTextIsChanging = true;
    float numbers[3] = { 0, 0, 0 };
    bool valid = true;
    for (int k = 0; k < 3 && valid; ++k) {
        const std::optional<double> parsed = interpretNumberFromDisplay(m_fields.at(k)->text(), usageIdentifier(), false);
        valid = parsed.has_value();
        if (valid)
            numbers[k] = float(*parsed);
    }
    if (valid) {
        float old[3] = { 0, 0, 0 };
        componentsOfValue(targetValue(), old);
        // The delta is a plain vector whatever the edited type; delta mode ignores it.
        const QVariant delta = QVariant::fromValue(KTVectorValue::vectorWithXYZ(numbers[0] - old[0], numbers[1] - old[1], numbers[2] - old[2]));
        writeValue(valueWithComponents(numbers[0], numbers[1], numbers[2]), delta);
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}

void VectorValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (m_fields.isEmpty())
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const double R = W - D;
    for (int k = 0; k < 3; ++k)
        m_fields.at(k)->setGeometry(int(std::round(D + k * R / 3)), height() / 2 - 11, int(std::max(0.0, R / 3 - 4)), 22);
}

int VectorValueEditor::requiredHeightForWidth(double width) const
{
    return heightWithMinimum(width, 26);
}

void VectorValueEditor::setEnable(bool enable)
{
    for (PropertyEditorViewTextField* field : std::as_const(m_fields))
        field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
