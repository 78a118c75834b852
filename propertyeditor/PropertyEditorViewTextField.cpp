// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorViewTextField.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

// Paints its own rounded background and unit suffix beneath a line edit whose frame and base are
// switched off. The suffix's measured width feeds both the text margin and the drawing rectangle,
// so the two stay in step. Ended edits pass through one filter that turns them into
// textCommitted() only if the user changed the text.
PropertyEditorViewTextField::PropertyEditorViewTextField(QWidget* parent)
    : VibrancyTextField(parent)
{
    // The background is ours; the style's frame and base would cover it.
    setFrame(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Connected before any editor's own connection, so the value is written before an
    // editor refills the field from its target.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field untouched also ends editing. Text set by setText() counts as
        // unmodified, so refilling the field never leads to a commit.
        if (!isModified())
            return;
        // Cleared before the signal, so a second editingFinished without new typing commits
        // nothing.
        setModified(false);
        emit textCommitted();
    });
}

void PropertyEditorViewTextField::setAbbreviatedUnit(const QString& unit)
{
    if (unit == m_abbreviatedUnit)
        return;
    m_abbreviatedUnit = unit;
    // The margin depends on the suffix width, so it has to follow each change of unit.
    updateMargins();
    update();
}

void PropertyEditorViewTextField::setBezeled(bool bezeled)
{
    if (bezeled == m_bezeled)
        return;
    m_bezeled = bezeled;
    update();
}

// Shared by measuring and drawing; a different font in either place would make the reserved margin
// wrong.
QFont PropertyEditorViewTextField::fontForAbbreviatedUnit()
{
    QFont font;
    font.setPointSizeF(9);
    return font;
}

QSize PropertyEditorViewTextField::sizeOfAbbreviatedUnit() const
{
    if (m_abbreviatedUnit.isEmpty())
        return QSize(0, 0);
    const QFontMetrics metrics(fontForAbbreviatedUnit());
    return QSize(metrics.horizontalAdvance(m_abbreviatedUnit) + 4, metrics.height());
}

// Looked up on each call rather than cached, so a change of window state needs no more than a
// repaint.
QColor PropertyEditorViewTextField::currentBackgroundColor() const
{
    return ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForTextFields(
        windowIsInActiveState(const_cast<PropertyEditorViewTextField*>(this)));
}

void PropertyEditorViewTextField::updateMargins()
{
    // Typing and the caret stay left of the suffix.
    setTextMargins(0, 0, sizeOfAbbreviatedUnit().width(), 0);
}

void PropertyEditorViewTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget. The base paints last, which puts text and caret above the background.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_bezeled) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 3, 3);
            painter.fillPath(path, currentBackgroundColor());
        }
        const int suffixWidth = sizeOfAbbreviatedUnit().width();
        // The rectangle is two pixels shorter than the field, which raises the centred suffix by
        // one pixel.
        if (suffixWidth > 0)
            drawAbbreviatedUnitInRect(&painter, QRect(width() - suffixWidth, 0, suffixWidth, height() - 2));
    }
    QLineEdit::paintEvent(event);
}

void PropertyEditorViewTextField::drawAbbreviatedUnitInRect(QPainter* painter, const QRect& rect) const
{
    painter->save();
    painter->setFont(fontForAbbreviatedUnit());
    painter->setPen(ECAppearanceHelper::sharedAppearanceHelper()->textFieldAdditionalInformationLabelColor());
    painter->drawText(rect, Qt::AlignCenter, m_abbreviatedUnit);
    painter->restore();
}

bool PropertyEditorViewTextField::event(QEvent* event)
{
    // The background colour depends on this state. The event still goes on to the base class.
    if (isWindowActiveStateChange(event))
        update();
    return VibrancyTextField::event(event);
}
