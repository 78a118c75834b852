// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PointValueEditor.h"

#include "propertyeditor/PropertyEditorViewTextField.h"

#include <QPointF>
#include <QSizeF>

#include <cmath>

namespace {

// Sizes (an object's scale) are edited like points.
QPointF pointFromValue(const QVariant& value)
{
    // QVariant does not convert a size to a point; toPointF() would give (0, 0). A size of 20 by
    // 30 therefore becomes (20, 30) by hand.
    if (value.typeId() == QMetaType::QSizeF || value.typeId() == QMetaType::QSize) {
        const QSizeF size = value.toSizeF();
        return QPointF(size.width(), size.height());
    }
    return value.toPointF();
}

} // namespace

void PointValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_xField = makeField();
    m_yField = makeField();
    for (PropertyEditorViewTextField* field : { m_xField, m_yField }) {
        connect(field, &PropertyEditorViewTextField::textCommitted, this, [this] { controlTextDidChange(); });
        connect(field, &QLineEdit::editingFinished, this, [this] { valueInTargetDidChange(); });
    }
    valueInTargetDidChange();
}

void PointValueEditor::valueInTargetDidChange()
{
    // Testing one field is enough, because buildContent() makes both before it asks for a refresh.
    if (!m_xField || m_controlTextIsChanging)
        return;
    const QString usage = usageIdentifier();
    // A missing value reads as (0, 0), so the fields then show zero, whereas NumberValueEditor
    // leaves its text alone.
    const QPointF point = pointFromValue(targetValue());
    double values[2] = { point.x(), point.y() };
    convertUnitsToDisplayMeasurementUnits(values, usage);
    const QString unit = abbreviatedMeasurementUnitForUsageIdentifier(usage);
    m_xField->setAbbreviatedUnit(unit);
    m_yField->setAbbreviatedUnit(unit);
    m_xField->setText(formatNumberForDisplay(values[0], usage, false));
    m_yField->setText(formatNumberForDisplay(values[1], usage, false));
}

void PointValueEditor::controlTextDidChange()
{
    m_controlTextIsChanging = true;
    const QString usage = usageIdentifier();
    const std::optional<double> x = interpretNumberFromDisplay(m_xField->text(), usage, false);
    const std::optional<double> y = interpretNumberFromDisplay(m_yField->text(), usage, false);
    // Text that could not be parsed counts as 0 only so that the pair can be converted; the test
    // of x and y below still refuses it.
    double values[2] = { x ? float(*x) : 0.0, y ? float(*y) : 0.0 };
    convertUnitsFromDisplayMeasurementUnits(values, usage);
    // The range is checked after conversion, in the target's units. One bad field refuses the
    // whole edit, so a point is never half written.
    if (x && y && isDrawableNumber(values[0], usage) && isDrawableNumber(values[1], usage)) {
        const QVariant oldValue = targetValue();
        const QPointF old = pointFromValue(oldValue);
        const QPointF point(values[0], values[1]);
        const QVariant newValue
            = oldValue.typeId() == QMetaType::QSizeF ? QVariant(QSizeF(point.x(), point.y())) : QVariant(point);
        // The delta is a point even when the value is a size, and PropertyEditorView adds its x
        // and y to a width and height. Going from (10, 20) to (15, 18) gives (5, -2).
        writeValue(newValue, QVariant(point - old));
    } else {
        refuseInput();
    }
    m_controlTextIsChanging = false;
}

void PointValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_xField)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const double R = W - D;
    const int y = height() / 2 - 11;
    // Each field gives up 4 to the gap of 8 between them. With W 300 and D 100, R is 200: both
    // fields are 96 wide, at x 100 and 204, and the second ends at 300.
    const int fieldWidth = int(std::round(std::max(0.0, R / 2 - 4)));
    m_xField->setGeometry(D, y, fieldWidth, 22);
    m_yField->setGeometry(int(std::round(D + R / 2 + 4)), y, fieldWidth, 22);
}

int PointValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 26); }

void PointValueEditor::setEnable(bool enable)
{
    // Both pointers are null until buildContent() has run, so an earlier call only reaches the
    // base class.
    for (PropertyEditorViewTextField* field : { m_xField, m_yField }) {
        if (field)
            field->setEnabled(enable);
    }
    BaseTextDescriptionValueEditor::setEnable(enable);
}
