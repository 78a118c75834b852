// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/RectValueEditor.h"

#include <QRectF>

// Translates between a QRectF and the four numbers of the base class's fields, in the order x, y,
// width, height; an invalid value returns false and leaves the array untouched.
bool RectValueEditor::numbersOfValue(const QVariant& value, double* numbers) const
{
    if (!value.isValid())
        return false;
    const QRectF rect = value.toRectF();
    numbers[0] = rect.x();
    numbers[1] = rect.y();
    numbers[2] = rect.width();
    numbers[3] = rect.height();
    return true;
}

void RectValueEditor::writeNumbers(const double* numbers, const double* old)
{
    const QRectF rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    // Taken per component: widening (0, 0, 10, 10) to 15 gives (0, 0, 5, 0).
    const QRectF delta(numbers[0] - old[0], numbers[1] - old[1], numbers[2] - old[2], numbers[3] - old[3]);
    writeValue(QVariant(rect), QVariant(delta));
}
