// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "controls/imagebrowser/ImageBrowserItemView.h"

// The name under an image cell. It is a sibling of the cell in the browser, not a child, so
// that it can grow past the cell while hovered. It lets mouse events through to the cells.
class ImageBrowserItemViewNameBadge : public QWidget {
    Q_OBJECT
public:
    explicit ImageBrowserItemViewNameBadge(ImageBrowserItemView* itemView);

    ImageBrowserItemView* itemView() const { return m_itemView; }
    bool hovered() const { return m_hovered; }
    // Repaints on a real change.
    void setHovered(bool hovered);
    // The display name's width in the badge font plus 10.
    qint64 requiredWidth() const;
    QString displayName() const;

    static QFont badgeFont();
    QRectF textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ImageBrowserItemView> m_itemView;
    bool m_hovered = false;
};
