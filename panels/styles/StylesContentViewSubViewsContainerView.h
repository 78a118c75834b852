// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Holds the cards of the styles panel, top to bottom.
class StylesContentViewSubViewsContainerView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
