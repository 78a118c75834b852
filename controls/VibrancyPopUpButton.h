// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QWheelEvent>

// A QComboBox with a vibrancy switch (off on creation); the flag is stored and answered.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancyPopUpButton : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyPopUpButton(QWidget* parent = nullptr) : QComboBox(parent) { }

    bool shouldConsiderVibrancy() const { return m_shouldConsiderVibrancy; }
    void setShouldConsiderVibrancy(bool consider) { m_shouldConsiderVibrancy = consider; }
    bool allowsVibrancy() const { return m_shouldConsiderVibrancy && inheritedAllowsVibrancy(); }
    // What the surroundings allow; no Linux background is vibrant.
    virtual bool inheritedAllowsVibrancy() const { return false; }

protected:
    // Chosen from its menu only: a wheel turned over it scrolls what holds it instead of
    // quietly changing a setting on the way past.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    bool m_shouldConsiderVibrancy = false;
};
