// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GroupViewHeaderView.h"

#include "controls/GroupView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Paints a title strip: a gradient that depends on whether the window is active, then the title of
// its group view. The title is read at each paint and not stored here, so a new title needs no
// more than an update() of this widget.
GroupViewHeaderView::GroupViewHeaderView(const QRect& frame, GroupView* groupView, QWidget* parent)
    : QWidget(parent)
    , m_groupView(groupView)
{
    setGeometry(frame);
}

QFont GroupViewHeaderView::titleFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    return font;
}

void GroupViewHeaderView::paintEvent(QPaintEvent*)
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    QPainter p(this);
    appearance->drawOpaqueHeaderGradientInRect(&p, rect(), windowIsInActiveState(this));
    // After teardown(), or once the group view is gone, the strip still gets its gradient but no
    // text.
    if (!m_groupView)
        return;
    p.setFont(titleFont());
    p.setPen(appearance->opaqueLabelColor());
    p.drawText(QRectF(rect()).adjusted(8, 3, -8, -3), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               m_groupView->title());
}
