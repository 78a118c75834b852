// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// The panels' text field. Return and Enter end the edit (editingFinished) and stop there:
// they neither close the tool mode nor press a sheet's default button, and the field keeps
// the keyboard.
class VibrancyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VibrancyTextField(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
