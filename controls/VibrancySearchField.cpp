// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VibrancySearchField.h"

// Turns on the built-in clear button of the line edit.
VibrancySearchField::VibrancySearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
}
