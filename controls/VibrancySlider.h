// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QSlider>

// A QSlider with the vibrancy switch.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancySlider : public QSlider, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancySlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) { }
};
