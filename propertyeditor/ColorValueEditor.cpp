// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/ColorValueEditor.h"

#include "platform/toolkit/ColorWell.h"

#include <QColorDialog>

// Shows the target's colour in a colour well and writes the user's choice back through the key
// path. A flag separates the two directions, so showing a value does not count as a choice. The
// well also attaches itself to the shared colour dialog if that is already open, both when built
// and when the view becomes visible.
void ColorValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    // The dialog is shared, so the alpha option also applies to other wells that use it.
    ColorWell::sharedColorDialog()->setOption(QColorDialog::ShowAlphaChannel, true);
    m_colorWell = new ColorWell(this);
    connect(m_colorWell, &ColorWell::colorChanged, this, [this] { colorWellChanged(); });
    m_colorWell->show();
    valueInTargetDidChange();
    joinVisibleColorDialog();
}

void ColorValueEditor::joinVisibleColorDialog()
{
    if (m_colorWell && m_colorWell->isEnabled() && ColorWell::sharedColorDialog()->isVisible())
        m_colorWell->activate();
}

void ColorValueEditor::propertyEditorViewDidBecomeVisible() { joinVisibleColorDialog(); }

void ColorValueEditor::valueInTargetDidChange()
{
    if (!m_colorWell)
        return;
    const QVariant value = targetValue(true);
    // With no value, or one that gives no valid colour, the well keeps the colour it had.
    if (!value.isValid() || value.isNull())
        return;
    const QColor color = value.value<QColor>();
    if (!color.isValid())
        return;
    // The flag must enclose setColor(), because a change signal reaches colorWellChanged() before
    // that call returns.
    m_isShowingValue = true;
    m_colorWell->setColor(color);
    m_isShowingValue = false;
}

void ColorValueEditor::colorWellChanged()
{
    // Only the user's changes are written, not the value being shown.
    if (m_isShowingValue || !m_colorWell || isTornDown())
        return;
    writeValue(QVariant(m_colorWell->color()), QVariant(), true);
}

void ColorValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    if (!m_colorWell)
        return;
    const int W = width();
    const int D = textDescriptionWidthForWidth(W);
    // The well keeps its own height, centred where the 40-point frame would be.
    const int h = m_colorWell->sizeHint().height();
    // A well 24 points high in a 40-point row starts at 8.
    m_colorWell->setGeometry(D, (height() - h) / 2, std::max(0, W - D), h);
}

int ColorValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 40); }

void ColorValueEditor::setEnable(bool enable)
{
    if (m_colorWell) {
        m_colorWell->setEnabled(enable);
        // A disabled well must not stay the one the open dialog edits. Enabling it again does not
        // rejoin the dialog here.
        if (!enable)
            m_colorWell->deactivate();
    }
    BaseTextDescriptionValueEditor::setEnable(enable);
}
