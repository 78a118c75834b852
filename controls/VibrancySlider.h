// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

// A horizontal slider as the panels use it.
class VibrancySlider : public QSlider {
    Q_OBJECT
public:
    explicit VibrancySlider(QWidget* parent = nullptr)
        : QSlider(Qt::Horizontal, parent)
    {
    }
};
