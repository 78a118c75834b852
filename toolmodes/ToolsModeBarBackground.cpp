// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/ToolsModeBarBackground.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>
#include <QWidget>

// Fills the bar's whole rectangle and then draws a separator line one unit wide, with both colours
// chosen by whether the bar's window is active. The fill has to come first, or it would paint over
// the line.
void paintToolsModeBarBackground(QPainter& painter, QWidget* bar, Qt::Edge separatorEdge)
{
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(bar);
    const QRectF b = bar->rect();
    painter.fillRect(b, appearance->emphasizedOpaqueBackgroundColor(active));
    painter.setPen(QPen(appearance->secondLevelBackgroundSeparatorColor(active), 1));
    const double y = separatorEdge == Qt::TopEdge ? b.top() + 0.5 : b.bottom() + 1 - 0.5;
    painter.drawLine(QPointF(b.left(), y), QPointF(b.right() + 1, y));
}
