// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/BoolValueEditor.h"

#include <QCheckBox>

#include <algorithm>
#include <cmath>

void BoolValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_checkBox = new QCheckBox(this);
    connect(m_checkBox, &QCheckBox::clicked, this, [this] { checkBoxButtonChanged(); });
    m_checkBox->show();
    updateCheckBoxEdge();
    valueInTargetDidChange();
}

void BoolValueEditor::appearanceDidChange()
{
    BaseTextDescriptionValueEditor::appearanceDidChange();
    updateCheckBoxEdge();
}

void BoolValueEditor::updateCheckBoxEdge()
{
    if (!m_checkBox)
        return;
    // The box's edge is drawn a shade darker than the window colour, and the panels paint
    // the base colour behind the editors: in the dark look the edge matched the panel and
    // an unchecked box could not be seen at all. The edge is set between the panel and its
    // text instead, in the window colour the style darkens (by 1.4, lightened by 1.1).
    const QPalette own = palette();
    QPalette box = own;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const QColor back = own.color(group, QPalette::Base);
        const QColor text = own.color(group, QPalette::WindowText);
        const auto channel
            = [](double panel, double ink) { return std::clamp((panel + (ink - panel) * 0.45) * 1.4 / 1.1, 0.0, 1.0); };
        box.setColor(group, QPalette::Window,
                     QColor::fromRgbF(float(channel(back.redF(), text.redF())),
                                      float(channel(back.greenF(), text.greenF())),
                                      float(channel(back.blueF(), text.blueF()))));
    }
    m_checkBox->setPalette(box);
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
    m_checkBox->setGeometry(int(std::round(D - 7 + (W - D) / 2.0)), (height() - size.height()) / 2, size.width(),
                            size.height());
}

int BoolValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 24); }

void BoolValueEditor::setEnable(bool enable)
{
    if (m_checkBox)
        m_checkBox->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
