// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserGroupItemView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Paints a header row from its group item, whose settings are read anew at each paint. The
// optional gradient goes down first over the whole row, then the title, cut in the middle when it
// is too long.
ImageBrowserGroupItemView::ImageBrowserGroupItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view)
    : ImageBrowserBaseItemView(item, view)
{
}

QFont ImageBrowserGroupItemView::titleFont() const
{
    // Null when the cell's item is not a group item; the font is then 13 pixels at normal weight.
    const ImageBrowserGroupItemPtr group = groupItem();
    QFont font;
    font.setPixelSize(group && group->useLargeFont() ? 21 : 13);
    font.setWeight(group && group->useBoldFont() ? QFont::Bold : QFont::Normal);
    return font;
}

QRectF ImageBrowserGroupItemView::titleRect() const
{
    const ImageBrowserGroupItemPtr group = groupItem();
    // The large title keeps the full row height: a row of 200 by 26 leaves it 176 by 26, while the
    // small one gets 188 by 18 in a row of 200 by 24.
    if (group && group->useLargeFont())
        return QRectF(rect()).adjusted(12, 0, -12, 0);
    return QRectF(rect()).adjusted(6, 3, -6, -3);
}

void ImageBrowserGroupItemView::paintEvent(QPaintEvent*)
{
    const ImageBrowserGroupItemPtr group = groupItem();
    if (!group)
        return;
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    QPainter painter(this);
    if (group->drawsBackground())
        appearance->drawOpaqueHeaderGradientInRect(&painter, rect(), windowIsInActiveState(this));
    KTTextDrawingHelper::drawString(&painter, group->groupTitle(), titleRect(), titleFont(),
                                    appearance->vibrantLabelColor(), int(group->textAlignment()),
                                    KTTextDrawingHelper::TruncateMiddle);
}
