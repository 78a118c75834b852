// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// A search field: a line edit with a clear button.
class VibrancySearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit VibrancySearchField(QWidget* parent = nullptr);
};
