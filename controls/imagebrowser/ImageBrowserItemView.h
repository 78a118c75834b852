// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserItem.h"

#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <functional>

class ImageBrowserItemViewNameBadge;
class QPainterPath;
class QTimer;

// An image cell: background (delegate, delegate colour or the standard rounded look), the
// item's image or a hover animation frame above the name band, or a faint placeholder while
// the image is missing. Turns clicks, double clicks and right clicks into delegate calls.
class ImageBrowserItemView : public ImageBrowserBaseItemView {
    Q_OBJECT
public:
    static constexpr int NameBandHeight = 24;
    static constexpr int AnimationStartDelayMs = 100;
    static constexpr int AnimationFrameIntervalMs = 50;

    ImageBrowserItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view);
    ~ImageBrowserItemView() override;

    ImageBrowserItemPtr imageItem() const { return qSharedPointerDynamicCast<ImageBrowserItem>(item()); }
    // Made only when the item had a display name when the cell was made.
    ImageBrowserItemViewNameBadge* nameBadge() const;
    bool hasNameBand() const;

    // The cell frame; moves the badge to its normal rect.
    void setFrame(const QRect& frame);
    // Badge rects in the browser's coordinates.
    QRect nameBadgeNormalRect() const;
    QRect nameBadgeExpandedRect() const;

    // The rect the image is drawn into (cell coordinates, top-left origin).
    QRectF proposedImageRectForImageSize(const QSize& pixelSize) const;
    // The image shown now: the current animation frame, else the item's image.
    QImage currentImage() const;
    // The placeholder for a missing image, as shown (60 %, tinted).
    static QImage progressIndicatorImage();
    QRectF progressIndicatorRect() const;

    QList<QImage> animationImages() const { return m_animationImages; }
    qint64 currentAnimationImageIndex() const { return m_currentAnimationImageIndex; }
    bool isAnimationStartPending() const;
    bool isAnimationRunning() const;
    bool mouseIsInside() const { return m_mouseIsInside; }

    void setInBrowserHierarchy(bool inHierarchy) override;
    void mouseEntered() override;
    void mouseExited() override;
    // Mouse up with the click count of its press: 1 or less clicks, 2 double-clicks.
    void mouseUp(int clickCount);
    // Right mouse down: the delegate's menu, if any, at the global position.
    void rightMouseDown(const QPoint& globalPosition);
    // The menu popped up by the last right click while it is open.
    QMenu* openContextMenu() const { return m_openMenu; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawBackground(QPainter* painter, bool hovered, bool selected, bool active);
    static void drawCachedBackground(QPainter* painter, const QRectF& bounds, const QString& look,
                                     const std::function<void(QPainter*, const QRectF&, const QPainterPath&)>& draw);
    void startAnimation();
    void advanceAnimation();
    void stopAnimation();
    void pressedWithEvent(QMouseEvent* event);

    QPointer<ImageBrowserItemViewNameBadge> m_nameBadge;
    QList<QImage> m_animationImages;
    qint64 m_currentAnimationImageIndex = 0;
    QTimer* m_animationRedrawTimer = nullptr;
    QTimer* m_animationStartTimer = nullptr;
    bool m_mouseIsInside = false;
    int m_clickCount = 0;
    quint64 m_lastPressTimestamp = 0;
    QPoint m_lastPressPosition;
    QPointer<QMenu> m_openMenu;
};
