// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QPushButton>

// A QPushButton with the vibrancy switch.
// Takes part in vibrancy whenever the switch is on.
class VibrancyButton : public QPushButton, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyButton(QWidget* parent = nullptr);
    explicit VibrancyButton(const QString& title, QWidget* parent = nullptr);

    // Whatever the surroundings: the switch alone decides.
    bool inheritedAllowsVibrancy() const override { return true; }
};
