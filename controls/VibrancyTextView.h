// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QTextEdit>

// A QTextEdit with the vibrancy switch.
// Takes part in vibrancy whenever the switch is on.
class VibrancyTextView : public QTextEdit, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyTextView(QWidget* parent = nullptr) : QTextEdit(parent) { }

    // Whatever the surroundings: the switch alone decides.
    bool inheritedAllowsVibrancy() const override { return true; }
};
