// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/BaseContainerContentViewViewForSubviews.h"

// Passes the parent on to QWidget and sets up nothing more.
BaseContainerContentViewViewForSubviews::BaseContainerContentViewViewForSubviews(QWidget* parent)
    : QWidget(parent)
{
}
