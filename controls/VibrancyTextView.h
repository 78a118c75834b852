// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

// The panels' text view.
class VibrancyTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit VibrancyTextView(QWidget* parent = nullptr)
        : QTextEdit(parent)
    {
    }
};
