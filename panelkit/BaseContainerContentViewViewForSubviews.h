// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The holder a panel's own subviews go into, so the base can move them below its top
// button bar in one piece.
class BaseContainerContentViewViewForSubviews : public QWidget {
    Q_OBJECT
public:
    explicit BaseContainerContentViewViewForSubviews(QWidget* parent = nullptr);
};
