// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentViewItemViewSeparatorView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QPainter>

// Paints a hairline between the groups of the tools column. A change of tint or of the window's
// active state only schedules a repaint, and paintEvent then reads colour and scale anew, so no
// part of the look is stored here.
ToolsContentViewItemViewSeparatorView::ToolsContentViewItemViewSeparatorView(ToolsContentView* toolsContentView,
                                                                             QWidget* parent)
    : BaseToolsContentViewItemView(toolsContentView, parent)
{
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            [this] { update(); });
}

int ToolsContentViewItemViewSeparatorView::requiredHeightForWidth(int) const { return m_separatorHeight; }

QRectF ToolsContentViewItemViewSeparatorView::lineRect(const QRectF& bounds, int innerContentAlignWidth,
                                                       double lineWidth)
{
    const double centreX = std::floor(bounds.x() + bounds.width() / 2);
    // Integer halving drops an odd unit: bounds of 50 x 6 with an align width of 41 give centreX
    // 25 and half 20, so the line runs from x 5 to 45 at y 3.
    const int half = innerContentAlignWidth / 2;
    const double y = bounds.y() + bounds.height() / 2;
    return QRectF(centreX - half, y, 2 * half, lineWidth);
}

void ToolsContentViewItemViewSeparatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // At a scale factor of 2 this is 0.5, which the painter maps to one device pixel.
    const double lineWidth = 1.0 / backingScaleFactorIfAvailable(this);
    const QColor colour = ECAppearanceHelper::sharedAppearanceHelper()->secondLevelBackgroundSeparatorColor(
        windowIsInActiveState(this));
    painter.fillRect(lineRect(QRectF(rect()), innerContentAlignWidth(), lineWidth), colour);
}

bool ToolsContentViewItemViewSeparatorView::event(QEvent* event)
{
    // The repaint comes on top of the base handling, so the event is still passed on.
    if (isWindowActiveStateChange(event))
        update();
    return BaseToolsContentViewItemView::event(event);
}
