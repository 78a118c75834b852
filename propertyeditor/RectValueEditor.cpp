// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/RectValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QRectF>

#include <cmath>

void RectValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    for (int k = 0; k < 4; ++k) {
        PropertyEditorViewTextField* field = makeField();
        connect(field, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
        connect(field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
        m_fields.append(field);
    }
    valueInTargetDidChange();
}

void RectValueEditor::valueInTargetDidChange()
{
    // Follows the target, so that a later edit of one field never writes stale numbers of
    // the others back.
    if (m_fields.isEmpty() || m_controlTextIsChanging)
        return;
    const QVariant value = targetValue();
    if (!value.isValid())
        return;
    const QRectF rect = value.toRectF();
    const double numbers[4] = { rect.x(), rect.y(), rect.width(), rect.height() };
    for (int k = 0; k < 4; ++k)
        m_fields.at(k)->setText(formatNumberForDisplay(numbers[k], usageIdentifier(), false));
}

void RectValueEditor::controlTextDidChange()
{
    m_controlTextIsChanging = true;
    float numbers[4] = { 0, 0, 0, 0 };
    bool valid = true;
    for (int k = 0; k < 4 && valid; ++k) {
        const std::optional<double> parsed = interpretNumberFromDisplay(m_fields.at(k)->text(), usageIdentifier(), false);
        valid = parsed.has_value();
        if (valid)
            numbers[k] = float(*parsed);
    }
    if (valid) {
        const QRectF rect(numbers[0], numbers[1], numbers[2], numbers[3]);
        const QRectF old = targetValue().toRectF();
        const QRectF delta(rect.x() - old.x(), rect.y() - old.y(), rect.width() - old.width(), rect.height() - old.height());
        writeValue(QVariant(rect), QVariant(delta));
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}

void RectValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (m_fields.isEmpty())
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const double R = W - D;
    for (int k = 0; k < 4; ++k)
        m_fields.at(k)->setGeometry(int(std::round(D + k * R / 4)), height() / 2 - 11, int(std::max(0.0, R / 4 - 4)), 22);
}

int RectValueEditor::requiredHeightForWidth(double width) const
{
    return heightWithMinimum(width, 26);
}

void RectValueEditor::setEnable(bool enable)
{
    for (PropertyEditorViewTextField* field : std::as_const(m_fields))
        field->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
