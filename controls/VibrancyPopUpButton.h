// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancySwitch.h"

#include <QComboBox>
#include <QWheelEvent>

// A QComboBox with the vibrancy switch.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancyPopUpButton : public QComboBox, public VibrancySwitch {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyPopUpButton(QWidget* parent = nullptr) : QComboBox(parent) { }

protected:
    // Chosen from its menu only: a wheel turned over it scrolls what holds it instead of
    // quietly changing a setting on the way past.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};
