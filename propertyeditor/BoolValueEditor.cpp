// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/BoolValueEditor.h"

#include <QCheckBox>

#include <cmath>

void BoolValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_checkBox = new QCheckBox(this);
    connect(m_checkBox, &QCheckBox::clicked, this, [this] { checkBoxButtonChanged(); });
    m_checkBox->show();
    valueInTargetDidChange();
}

void BoolValueEditor::valueInTargetDidChange()
{
    if (m_checkBox)
        m_checkBox->setChecked(targetValue().toBool());
}

void BoolValueEditor::checkBoxButtonChanged()
{
    // Additional targets get the new state itself: a delta of a boolean would turn them on
    // whenever the value changed, unchecking included.
    writeValue(QVariant(m_checkBox->isChecked()), QVariant());
}

void BoolValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_checkBox)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const QSize size = m_checkBox->sizeHint();
    m_checkBox->setGeometry(int(std::round(D - 7 + (W - D) / 2.0)), (height() - size.height()) / 2, size.width(), size.height());
}

int BoolValueEditor::requiredHeightForWidth(double width) const
{
    return heightWithMinimum(width, 24);
}

void BoolValueEditor::setEnable(bool enable)
{
    if (m_checkBox)
        m_checkBox->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
