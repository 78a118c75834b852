// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/HelpLabelValueEditor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECAppearanceHelper.h"

#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace K = ECValueDescriptionKeys;

namespace {

// Shows wrapped help text with an optional icon to its left. The text width follows from the row
// width and the presence of an icon, and the text height follows from that width. Both
// requiredHeightForWidth() and layoutContent() use these same helpers, so the height asked for
// fits the text laid out later.
QFont helpFont()
{
    QFont font;
    font.setPointSizeF(9);
    return font;
}

// Accepts an image, a pixmap or an icon; other types, and a missing entry, give a null pixmap,
// which hasIcon() reads as no icon.
QPixmap pixmapFromVariant(const QVariant& value)
{
    if (value.typeId() == QMetaType::QImage)
        return QPixmap::fromImage(value.value<QImage>());
    if (value.typeId() == QMetaType::QPixmap)
        return value.value<QPixmap>();
    if (value.typeId() == QMetaType::QIcon)
        return value.value<QIcon>().pixmap(50, 50);
    return {};
}

} // namespace

// A "LabelString" that is present wins even when it is empty; the target's value is read only when
// the key is absent.
QString HelpLabelValueEditor::shownText() const
{
    const QVariantMap description = valueDescription();
    if (description.contains(K::LabelString))
        return description.value(K::LabelString).toString();
    return targetValue().toString();
}

bool HelpLabelValueEditor::hasIcon() const { return !pixmapFromVariant(valueDescription().value(K::Icon)).isNull(); }

// The icon layout starts the text at 59 and keeps 3 free on the right, 62 together; without an
// icon it is 3 on each side. A width of 200 gives 138 or 194. At least 1 is returned, so narrow
// rows still have a valid wrapping width.
int HelpLabelValueEditor::textWidthForWidth(int width) const { return std::max(1, hasIcon() ? width - 62 : width - 6); }

void HelpLabelValueEditor::appearanceDidChange()
{
    BaseValueEditor::appearanceDidChange();
    // Guards against a call that comes before buildContent() has made the label.
    if (!m_label)
        return;
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, ECAppearanceHelper::sharedAppearanceHelper()->vibrantSecondaryLabelColor());
    m_label->setPalette(p);
}

void HelpLabelValueEditor::buildContent()
{
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_label->setFont(helpFont());
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    appearanceDidChange();
    m_label->show();
    const QPixmap icon = pixmapFromVariant(valueDescription().value(K::Icon));
    if (!icon.isNull()) {
        m_iconView = new QLabel(this);
        m_iconView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_iconView->setPixmap(icon.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_iconView->show();
    }
    valueInTargetDidChange();
}

void HelpLabelValueEditor::valueInTargetDidChange()
{
    if (m_label)
        m_label->setText(shownText());
}

int HelpLabelValueEditor::textHeightForWidth(int textWidth) const
{
    // The label's own layout decides where its lines break; the font's bounding box can
    // break them elsewhere and leave the last line under the next row.
    if (m_label && m_label->text() == shownText())
        return std::min(500, m_label->heightForWidth(textWidth));
    const QFontMetrics metrics(helpFont());
    return std::min(500, metrics.boundingRect(QRect(0, 0, textWidth, 500), Qt::TextWordWrap, shownText()).height());
}

int HelpLabelValueEditor::requiredHeightForWidth(double width) const
{
    // One point above the text (where it is laid out) and one below.
    int h = textHeightForWidth(textWidthForWidth(int(width))) + 2;
    // The icon starts at 1 and is up to 50 high, so the row needs at least 51 even for a single
    // line of text.
    if (hasIcon())
        h = std::max(h, 51);
    return h;
}

void HelpLabelValueEditor::layoutContent()
{
    if (!m_label)
        return;
    const int W = width();
    const int textWidth = textWidthForWidth(W);
    const int h = textHeightForWidth(textWidth);
    if (m_iconView) {
        m_iconView->setGeometry(3, 1, 50, std::max(0, height() - 1));
        m_label->setGeometry(59, 1, textWidth, h);
    } else {
        m_label->setGeometry(3, 1, textWidth, h);
    }
}
