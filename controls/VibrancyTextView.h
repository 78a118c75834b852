// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

// A QTextEdit with a vibrancy switch (off on creation); the flag is stored and answered.
// Takes part in vibrancy whenever the switch is on.
class VibrancyTextView : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(bool shouldConsiderVibrancy READ shouldConsiderVibrancy WRITE setShouldConsiderVibrancy)
public:
    explicit VibrancyTextView(QWidget* parent = nullptr) : QTextEdit(parent) { }

    bool shouldConsiderVibrancy() const { return m_shouldConsiderVibrancy; }
    void setShouldConsiderVibrancy(bool consider) { m_shouldConsiderVibrancy = consider; }
    bool allowsVibrancy() const { return m_shouldConsiderVibrancy; }

private:
    bool m_shouldConsiderVibrancy = false;
};
