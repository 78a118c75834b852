// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// A push button whose text is drawn smooth, as the panels' buttons are.
class VibrancyButton : public QPushButton {
    Q_OBJECT
public:
    explicit VibrancyButton(QWidget* parent = nullptr);
    explicit VibrancyButton(const QString& title, QWidget* parent = nullptr);
};
