// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/EmbeddedNonScrollingStylesContentView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Paints the whole widget in the opaque controls' colour, asking for it anew on each paint so that
// it matches the window's active or inactive state at that moment.
QBrush EmbeddedNonScrollingStylesContentView::stylesBackground() const
{
    return ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForControls(
        windowIsInActiveState(const_cast<EmbeddedNonScrollingStylesContentView*>(this)));
}

void EmbeddedNonScrollingStylesContentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), stylesBackground());
}
