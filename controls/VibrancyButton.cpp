// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VibrancyButton.h"

namespace {
// Text drawn smooth, as the button's look asks.
void smoothText(QPushButton* button)
{
    // Changes a copy and sets it back, so the family and size stay as they were.
    QFont font = button->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    // Without hinting, glyph shapes are not bent to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    button->setFont(font);
}
}

VibrancyButton::VibrancyButton(QWidget* parent)
    : QPushButton(parent)
{
    smoothText(this);
}

VibrancyButton::VibrancyButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    smoothText(this);
}
