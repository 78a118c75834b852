// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTabWidget>

// The panels' tab view.
class VibrancyTabView : public QTabWidget {
    Q_OBJECT
public:
    explicit VibrancyTabView(QWidget* parent = nullptr)
        : QTabWidget(parent)
    {
    }
};
