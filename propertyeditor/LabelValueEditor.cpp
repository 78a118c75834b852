// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/LabelValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace K = ECValueDescriptionKeys;

// Shows a description with a read-only, wrapping text beside it. The text is looked up afresh on
// each use, and its measured height serves both the row height and the vertical centring.
QString LabelValueEditor::shownText() const
{
    const QVariantMap description = valueDescription();
    if (description.contains(K::LabelString))
        return description.value(K::LabelString).toString();
    return targetValue().toString();
}

void LabelValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("valueLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setFont(descriptionFont());
    // Called by hand because the label did not exist when the base class built its part.
    appearanceDidChange();
    m_label->show();
    valueInTargetDidChange();
}

void LabelValueEditor::appearanceDidChange()
{
    BaseTextDescriptionValueEditor::appearanceDidChange();
    if (!m_label)
        return;
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, ECAppearanceHelper::sharedAppearanceHelper()->vibrantLabelColor());
    m_label->setPalette(p);
}

void LabelValueEditor::valueInTargetDidChange()
{
    if (m_label)
        m_label->setText(shownText());
}

int LabelValueEditor::valueTextHeightForWidth(int width) const
{
    // Measures with the same column width that layoutContent() gives the label, so the line breaks
    // are counted for the right width; it never falls below 1.
    const int column = std::max(1, width - textDescriptionWidthForWidth(width) - 6);
    const QFontMetrics metrics(descriptionFont());
    const int h
        = metrics.boundingRect(QRect(0, 0, column, 500), Qt::TextWordWrap | Qt::AlignCenter, shownText()).height();
    return std::min(h, 500);
}

void LabelValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_label)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    const int h = valueTextHeightForWidth(W);
    // Centres the text vertically: a text 16 high in a row of 40 starts at 12.
    m_label->setGeometry(D - 3, (height() - h) / 2, std::max(0, W - D - 6), h);
}

// The taller of the description and the value text decides the row height.
int LabelValueEditor::requiredHeightForWidth(double width) const
{
    return std::max(BaseTextDescriptionValueEditor::requiredHeightForWidth(width), valueTextHeightForWidth(int(width)));
}
