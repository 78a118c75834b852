// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// The panels' text field.
class VibrancyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VibrancyTextField(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
    }
};
