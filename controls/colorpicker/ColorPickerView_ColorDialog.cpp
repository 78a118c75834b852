// SPDX-License-Identifier: GPL-3.0-or-later
// The system colour dialog, run from either chooser of the picker view.
#include "controls/colorpicker/ColorPickerView.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"

#include <QColorDialog>

void ColorPickerView::startPickingColorWithColorDialog()
{
    if (!m_colorHandle || !m_colorHandle->color())
        return;
    QPointer<ColorPickerView> guard(this);
    ECColor* start = m_colorHandle->color();
    const float startR = start->r(), startG = start->g(), startB = start->b();

    QColorDialog dialog(window());
    dialog.setObjectName(QStringLiteral("ColorPickerViewSystemColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(QColor::fromRgbF(startR, startG, startB));
    // The document follows the dialog while it is open.
    connect(&dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
        if (ECColor* current = m_colorHandle ? m_colorHandle->color() : nullptr)
            writeColor(float(color.redF()), float(color.greenF()), float(color.blueF()), current->a(), true);
    });
    const int result = dialog.exec();
    if (!guard || !m_colorHandle)
        return;
    ECColor* current = m_colorHandle->color();
    if (!current)
        return;
    if (result == QDialog::Accepted) {
        const QColor chosen = dialog.selectedColor();
        writeColor(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()), current->a(), true);
    } else {
        // Cancel puts back what the live updates changed.
        writeColor(startR, startG, startB, current->a(), true);
    }
}
