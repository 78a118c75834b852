// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserBaseItemView.h"

#include "controls/imagebrowser/ImageBrowserView.h"

#include <QEnterEvent>

// Keeps a cell's shown state and hover state in step with the browser. The cell starts hidden, and
// setInBrowserHierarchy shows or hides it. Hover changes come from enter and leave events or from
// updateTrackingAreas, and both routes go through the virtual mouseEntered and mouseExited, where
// subclasses add their own work.
ImageBrowserBaseItemView::ImageBrowserBaseItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view)
    : QWidget(view)
    , m_item(item)
    , m_view(view)
{
    // Out of the browser's visible area until the browser shows it.
    setVisible(false);
}

ImageBrowserBaseItemView::~ImageBrowserBaseItemView() = default;

ImageBrowserView* ImageBrowserBaseItemView::view() const { return m_view.data(); }

void ImageBrowserBaseItemView::setView(ImageBrowserView* view) { m_view = view; }

void ImageBrowserBaseItemView::setIsHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    update();
}

void ImageBrowserBaseItemView::setInBrowserHierarchy(bool inHierarchy)
{
    if (m_inHierarchy == inHierarchy)
        return;
    m_inHierarchy = inHierarchy;
    setVisible(inHierarchy);
}

void ImageBrowserBaseItemView::updateTrackingAreas(const QPoint& globalPosition)
{
    // A cell out of the hierarchy counts as outside even when the point lies in its rectangle, so
    // it loses its hover here.
    const bool inside = m_inHierarchy && rect().contains(mapFromGlobal(globalPosition));
    if (inside && !m_isHovered)
        mouseEntered();
    else if (!inside && m_isHovered)
        mouseExited();
}

void ImageBrowserBaseItemView::mouseEntered() { setIsHovered(true); }

void ImageBrowserBaseItemView::mouseExited() { setIsHovered(false); }

void ImageBrowserBaseItemView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ImageBrowserBaseItemView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}
