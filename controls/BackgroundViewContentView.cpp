// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundViewContentView.h"

#include "controls/BackgroundView.h"

// Creates a bare named container whose background view stays null until setBackgroundView()
// supplies one.
BackgroundViewContentView::BackgroundViewContentView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundViewContentView"));
}
