// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

// A QSlider with a vibrancy switch (off on creation); the flag is stored and answered.
// Takes part in vibrancy only with the switch on and when its surroundings allow it.
class VibrancySlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancySlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) { }

    bool shouldConsiderVibrancy() const { return m_shouldConsiderVibrancy; }
    void setShouldConsiderVibrancy(bool consider) { m_shouldConsiderVibrancy = consider; }
    bool allowsVibrancy() const { return m_shouldConsiderVibrancy && inheritedAllowsVibrancy(); }
    // What the surroundings allow; no Linux background is vibrant.
    virtual bool inheritedAllowsVibrancy() const { return false; }

private:
    bool m_shouldConsiderVibrancy = false;
};
