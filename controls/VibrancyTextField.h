// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QLineEdit>

// A QLineEdit with the vibrancy switch.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancyTextField : public QLineEdit, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyTextField(QWidget* parent = nullptr) : QLineEdit(parent) { }
};
