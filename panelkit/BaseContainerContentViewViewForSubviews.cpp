// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/BaseContainerContentViewViewForSubviews.h"

BaseContainerContentViewViewForSubviews::BaseContainerContentViewViewForSubviews(QWidget* parent)
    : QWidget(parent)
{
}
