// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QWheelEvent>

// A pop-up button that changes only through its menu.
class VibrancyPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit VibrancyPopUpButton(QWidget* parent = nullptr)
        : QComboBox(parent)
    {
    }

protected:
    // Chosen from its menu only: a wheel turned over it scrolls what holds it instead of
    // quietly changing a setting on the way past.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};
