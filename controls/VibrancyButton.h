// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A QPushButton with a vibrancy switch (off on creation); the flag is stored and answered.
// Takes part in vibrancy whenever the switch is on.
class VibrancyButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyButton(QWidget* parent = nullptr);
    explicit VibrancyButton(const QString& title, QWidget* parent = nullptr);

    bool shouldConsiderVibrancy() const { return m_shouldConsiderVibrancy; }
    void setShouldConsiderVibrancy(bool consider) { m_shouldConsiderVibrancy = consider; }
    bool allowsVibrancy() const { return m_shouldConsiderVibrancy; }

private:
    bool m_shouldConsiderVibrancy = false;
};
