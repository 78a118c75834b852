// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QLabel>

// A QLabel with the vibrancy switch.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancyImageView : public QLabel, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyImageView(QWidget* parent = nullptr) : QLabel(parent) { }
};
