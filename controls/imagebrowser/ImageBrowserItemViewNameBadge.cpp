// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserItemViewNameBadge.h"

#include "controls/imagebrowser/ImageBrowserItemView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"

#include <QPainter>
#include <QPainterPath>

// Draws an item's name as a single line of text, with a rounded fill behind it while hovered. The
// name is read through the cell's item at each measurement and each paint, so it needs no refresh
// of its own, and a cell that is gone gives an empty name. The widget starts hidden, without a
// frame or a say in when it shows.
ImageBrowserItemViewNameBadge::ImageBrowserItemViewNameBadge(ImageBrowserItemView* itemView)
    : QWidget(itemView ? itemView->view() : nullptr)
    , m_itemView(itemView)
{
    // Clicks and hovering belong to the cells underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(false);
}

void ImageBrowserItemViewNameBadge::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

QFont ImageBrowserItemViewNameBadge::badgeFont()
{
    QFont font;
    font.setPixelSize(10);
    return font;
}

QString ImageBrowserItemViewNameBadge::displayName() const
{
    if (!m_itemView)
        return {};
    const ImageBrowserItemPtr item = m_itemView->imageItem();
    return item ? item->displayName() : QString();
}

qint64 ImageBrowserItemViewNameBadge::requiredWidth() const
{
    // A name 41.5 wide gives 51, as the cast drops the fraction. textRect() takes 4 of the added
    // 10, which leaves 6 to spare.
    return qint64(KTTextDrawingHelper::sizeOfString(displayName(), badgeFont()).width() + 10);
}

QRectF ImageBrowserItemViewNameBadge::textRect() const
{
    const QRectF bounds(rect());
    // A badge 100 wide leaves 96 for the text, in a strip from y 3 to y 17 whatever the badge's
    // height.
    return QRectF(bounds.x() + 2, bounds.y() + 3, bounds.width() - 4, 14);
}

void ImageBrowserItemViewNameBadge::paintEvent(QPaintEvent*)
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF text = textRect();
    if (m_hovered) {
        QPainterPath path;
        path.addRoundedRect(text, 8, 8);
        painter.fillPath(path, appearance->emphasizedOpaqueBackgroundColorForLabels());
    }
    // Cut at the end: a name reads from its start ("Exclude Overlap…"), and hovering shows it whole.
    KTTextDrawingHelper::drawString(&painter, displayName(), text, badgeFont(), appearance->opaqueLabelColor(),
                                    KTTextDrawingHelper::AlignCenter, KTTextDrawingHelper::TruncateTail);
}
