// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserBaseItem.h"

#include <QPointer>
#include <QWidget>

class ImageBrowserView;

// The cell an ImageBrowserView makes for one of its items. The browser lays cells out, shows
// them near the visible area and hides the rest; it clears a cell's browser reference when
// the cell is dropped.
class ImageBrowserBaseItemView : public QWidget {
    Q_OBJECT
public:
    ImageBrowserBaseItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view);
    ~ImageBrowserBaseItemView() override;

    ImageBrowserBaseItemPtr item() const { return m_item; }
    ImageBrowserView* view() const;
    void setView(ImageBrowserView* view);
    bool isHovered() const { return m_isHovered; }
    // Repaints on a real change.
    void setIsHovered(bool hovered);

    // Whether the cell takes part in the browser's visible area (shown) or not (hidden).
    virtual void setInBrowserHierarchy(bool inHierarchy);
    bool isInBrowserHierarchy() const { return m_inHierarchy; }

    // Makes the hover state match a pointer at globalPosition, after scrolling or relayout.
    void updateTrackingAreas(const QPoint& globalPosition);
    virtual void mouseEntered();
    virtual void mouseExited();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ImageBrowserBaseItemPtr m_item;
    QPointer<ImageBrowserView> m_view;
    bool m_isHovered = false;
    bool m_inHierarchy = false;
};
