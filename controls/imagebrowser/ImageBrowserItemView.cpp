// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/imagebrowser/ImageBrowserItemView.h"

#include "controls/imagebrowser/ImageBrowserItemViewNameBadge.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleHints>
#include <QTimer>

#include <cmath>

namespace {

// The placeholder for a missing image, in points; drawn at 60 %.
constexpr int kProgressIndicatorSize = 32;
constexpr double kProgressIndicatorScale = 0.6;
constexpr double kProgressIndicatorOpacity = 0.5;

// A template image (the shape is in the alpha): twelve spokes fading round the circle.
QImage progressIndicatorTemplate()
{
    // Drawn on the first call and kept for the life of the process.
    static const QImage image = [] {
        constexpr int scale = 2;
        QImage drawn(kProgressIndicatorSize * scale, kProgressIndicatorSize * scale,
                     QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter works in 32 by 32 points over 64 by 64 pixels, so the
        // drawing below is in points.
        drawn.setDevicePixelRatio(scale);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(kProgressIndicatorSize / 2.0, kProgressIndicatorSize / 2.0);
        QPen pen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap);
        for (int i = 0; i < 12; ++i) {
            QColor color(Qt::black);
            // Opacity climbs from 0.25 at the first spoke to 1.0 at the twelfth. Twelve turns of
            // 30 degrees close the circle.
            color.setAlphaF(0.25 + 0.75 * (i / 11.0));
            pen.setColor(color);
            p.setPen(pen);
            p.drawLine(QPointF(0, -7), QPointF(0, -13));
            p.rotate(30);
        }
        return drawn;
    }();
    return image;
}

} // namespace

ImageBrowserItemView::ImageBrowserItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view)
    : ImageBrowserBaseItemView(item, view)
{
    // The badge is decided once, when the cell is made, whereas hasNameBand reads the name anew at
    // each call.
    const ImageBrowserItemPtr image = imageItem();
    if (image && !image->displayName().isEmpty() && view)
        m_nameBadge = new ImageBrowserItemViewNameBadge(this);
}

ImageBrowserItemView::~ImageBrowserItemView()
{
    // The badge is the browser's child, not ours.
    delete m_nameBadge.data();
}

ImageBrowserItemViewNameBadge* ImageBrowserItemView::nameBadge() const { return m_nameBadge.data(); }

bool ImageBrowserItemView::hasNameBand() const
{
    const ImageBrowserItemPtr item = imageItem();
    return item && !item->displayName().isEmpty();
}

void ImageBrowserItemView::setFrame(const QRect& frame)
{
    // The badge rectangle is computed from geometry(), so the cell must move first or the badge
    // would be placed by the old frame.
    setGeometry(frame);
    if (m_nameBadge)
        m_nameBadge->setGeometry(nameBadgeNormalRect());
}

QRect ImageBrowserItemView::nameBadgeNormalRect() const
{
    // The result is in the browser's coordinates, because the badge is a sibling of the cell. A
    // cell at 10, 20 of 120 by 100 puts the badge at 14, 98 with a size of 112 by 20, two points
    // above the cell's bottom edge.
    const QRect f = geometry();
    return QRect(f.x() + 4, f.y() + f.height() - 22, f.width() - 8, 20);
}

QRect ImageBrowserItemView::nameBadgeExpandedRect() const
{
    const QRect f = geometry();
    const double required = m_nameBadge ? double(m_nameBadge->requiredWidth()) : 0.0;
    // The badge grows evenly to both sides and is then pushed back inside the browser. A cell at x
    // 400, 100 wide, with a name needing 130 starts at 385; in a browser 500 wide that would end
    // at 515, so x becomes 370.
    const double width = qMax(double(f.width() - 8), required);
    double x = f.x() + (f.width() - width) / 2.0;
    if (ImageBrowserView* browser = view()) {
        const double left = 0;
        const double right = browser->width();
        if (x < left)
            x = left;
        else if (x + width > right)
            x = right - width;
    }
    // Rounded outwards so that a half point does not cut the name: an x of 20.5 with a width of 93
    // ends at 113.5 and becomes 20 to 114, 94 wide.
    const int left = int(std::floor(x));
    const int rightEdge = int(std::ceil(x + width));
    return QRect(left, f.y() + f.height() - 22, rightEdge - left, 20);
}

QRectF ImageBrowserItemView::proposedImageRectForImageSize(const QSize& pixelSize) const
{
    const double h = height();
    const double band = hasNameBand() ? NameBandHeight : 0;
    const double padding = view() ? double(view()->innerCellPadding()) : 0.0;
    // Worked out bottom-up, the band along the bottom edge, then turned top-down.
    const QRectF area = QRectF(0, band, width(), h - band).adjusted(padding, padding, -padding, -padding);
    // Padding and name band can use up a small cell. The empty result makes paintEvent skip its
    // own image drawing.
    if (area.width() <= 0 || area.height() <= 0 || pixelSize.isEmpty())
        return {};
    const QRectF fitted = KTGeometryHelper::fittedRectInBounds(area, QSizeF(pixelSize));
    // Floored, forgiving the rounding noise of the fit (19.999… is 20).
    auto floorOf = [](double v) { return std::floor(v + 1e-9); };
    // The origin is floored while y still counts from the bottom, so a lost fraction moves the
    // image down, not up.
    const QRectF floored(floorOf(fitted.x()), floorOf(fitted.y()), floorOf(fitted.width()), floorOf(fitted.height()));
    // In a cell 120 high, a rectangle at 31 from the bottom and 70 high lands at 120 - 31 - 70 =
    // 19 from the top.
    return QRectF(floored.x(), h - floored.y() - floored.height(), floored.width(), floored.height());
}

QImage ImageBrowserItemView::currentImage() const
{
    // Animation frames win over the still image while there are some. A null frame falls through
    // to the still image, so one missing frame does not bring up the placeholder.
    if (!m_animationImages.isEmpty() && m_currentAnimationImageIndex >= 0
        && m_currentAnimationImageIndex < m_animationImages.size()) {
        const QImage& frame = m_animationImages.at(m_currentAnimationImageIndex);
        if (!frame.isNull())
            return frame;
    }
    const ImageBrowserItemPtr item = imageItem();
    return item ? item->imageRef() : QImage();
}

QImage ImageBrowserItemView::progressIndicatorImage()
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    // Holds one tinted copy for each tint met, so later paints with the same tint skip the
    // tinting. The table has no lock, so this must stay on the GUI thread.
    static QHash<int, QImage> tinted;
    const int tint = appearance->generalTint();
    auto found = tinted.constFind(tint);
    if (found != tinted.constEnd())
        return *found;
    QImage image = appearance->tintPlatformImageAccordingToGeneralTint(progressIndicatorTemplate());
    // The template's pixel ratio is set on the result, so its pixels count as two to a point
    // whatever ratio the tinting gave it.
    image.setDevicePixelRatio(progressIndicatorTemplate().devicePixelRatio());
    tinted.insert(tint, image);
    return image;
}

QRectF ImageBrowserItemView::progressIndicatorRect() const
{
    // 32 points at 0.6 is 19.2, rounded to 19. Centred in a cell 100 wide, x would be 40.5 and is
    // floored to 40.
    const double side = std::round(kProgressIndicatorSize * kProgressIndicatorScale);
    const QRectF centred = KTGeometryHelper::centerRect(QRectF(0, 0, side, side), QRectF(rect()));
    return QRectF(std::floor(centred.x()), std::floor(centred.y()), side, side);
}

bool ImageBrowserItemView::isAnimationStartPending() const
{
    // The timer is made on the first hover that needs it, so a null timer means that nothing is
    // waiting.
    return m_animationStartTimer && m_animationStartTimer->isActive();
}

bool ImageBrowserItemView::isAnimationRunning() const
{
    return m_animationRedrawTimer && m_animationRedrawTimer->isActive();
}

// MARK: - Hierarchy and hover

void ImageBrowserItemView::setInBrowserHierarchy(bool inHierarchy)
{
    // This test has to come before the base call, which stores the new state and would hide the
    // change from it.
    if (inHierarchy == isInBrowserHierarchy())
        return;
    ImageBrowserBaseItemView::setInBrowserHierarchy(inHierarchy);
    if (m_nameBadge) {
        // Hiding the cell does not hide its sibling badge, so the badge is switched separately.
        m_nameBadge->setVisible(inHierarchy);
        if (inHierarchy)
            m_nameBadge->raise();
    }
    // Only the redraw timer stops here; the frames and the index stay until mouseExited clears
    // them.
    if (!inHierarchy && m_animationRedrawTimer)
        m_animationRedrawTimer->stop();
}

// Hover drives the animation in steps: a single-shot timer waits, startAnimation asks the delegate
// for frames, and the redraw timer then calls advanceAnimation for each tick. mouseExited undoes
// all of it from whichever step was reached.
void ImageBrowserItemView::mouseEntered()
{
    ImageBrowserBaseItemView::mouseEntered();
    m_mouseIsInside = true;
    if (m_nameBadge) {
        // The expanded badge can reach over neighbouring cells, so it has to be on top.
        m_nameBadge->raise();
        m_nameBadge->setGeometry(nameBadgeExpandedRect());
        m_nameBadge->setHovered(true);
    }
    // A delay already running is dropped, so a new entry waits the full time again, and nothing
    // stays pending if the delegate no longer offers frames.
    if (m_animationStartTimer)
        m_animationStartTimer->stop();
    ImageBrowserView* browser = view();
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    if (!isAnimationRunning() && delegate && delegate->providesAnimationImages()) {
        if (!m_animationStartTimer) {
            m_animationStartTimer = new QTimer(this);
            m_animationStartTimer->setSingleShot(true);
            m_animationStartTimer->setInterval(AnimationStartDelayMs);
            connect(m_animationStartTimer, &QTimer::timeout, this, &ImageBrowserItemView::startAnimation);
        }
        m_animationStartTimer->start();
    }
}

void ImageBrowserItemView::startAnimation()
{
    // Cleared before the delegate is looked up, so a start that fails leaves the still image
    // showing.
    m_animationImages.clear();
    m_currentAnimationImageIndex = 0;
    ImageBrowserView* browser = view();
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    if (!delegate)
        return;
    // Asked for only after the delay, so a pointer passing quickly over the grid does not make the
    // delegate supply frames.
    m_animationImages = delegate->imageBrowserViewRequestsAnimationImagesForItem(browser, imageItem(), this);
    // No frames (an empty list included) means no animation.
    if (m_animationImages.isEmpty() || isAnimationRunning())
        return;
    if (!m_animationRedrawTimer) {
        m_animationRedrawTimer = new QTimer(this);
        m_animationRedrawTimer->setInterval(AnimationFrameIntervalMs);
        connect(m_animationRedrawTimer, &QTimer::timeout, this, &ImageBrowserItemView::advanceAnimation);
    }
    m_animationRedrawTimer->start();
}

void ImageBrowserItemView::advanceAnimation()
{
    // Also keeps the modulo below from dividing by zero.
    if (m_animationImages.isEmpty()) {
        stopAnimation();
        return;
    }
    // With four frames the index runs 0, 1, 2, 3 and back to 0.
    m_currentAnimationImageIndex = (m_currentAnimationImageIndex + 1) % m_animationImages.size();
    update();
}

void ImageBrowserItemView::stopAnimation()
{
    if (m_animationRedrawTimer)
        m_animationRedrawTimer->stop();
}

void ImageBrowserItemView::mouseExited()
{
    ImageBrowserBaseItemView::mouseExited();
    // Leaving before the delay is over means that the frames are not requested at all.
    if (m_animationStartTimer)
        m_animationStartTimer->stop();
    if (m_nameBadge) {
        m_nameBadge->setGeometry(nameBadgeNormalRect());
        m_nameBadge->setHovered(false);
    }
    // With the list empty, currentImage falls back to the item's still image at the next paint.
    m_animationImages.clear();
    m_currentAnimationImageIndex = 0;
    stopAnimation();
    // The base call has already cleared isHovered, so this separate flag tells whether the pointer
    // had been inside and the still image must be painted again.
    if (m_mouseIsInside)
        update();
    m_mouseIsInside = false;
}

// MARK: - Mouse

void ImageBrowserItemView::pressedWithEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Timestamps are unsigned, so the order is tested below before subtracting; an earlier
    // timestamp would otherwise wrap round to a huge interval.
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    const bool near = (position - m_lastPressPosition).manhattanLength() <= QApplication::startDragDistance();
    // Qt delivers a double click as press, release, double-click, release, which counts 1 and then
    // 2. A quick third press arrives as a plain press and reaches 3 through the interval test. The
    // qMax gives 2 even when no press was counted before.
    if (event->type() == QEvent::MouseButtonDblClick)
        m_clickCount = qMax(1, m_clickCount) + 1;
    else if (m_clickCount > 0 && near && event->timestamp() >= m_lastPressTimestamp
             && event->timestamp() - m_lastPressTimestamp <= interval)
        ++m_clickCount;
    else
        m_clickCount = 1;
    // Stored after the comparison, so a press is measured against the one just before it and not
    // against the first of the series.
    m_lastPressTimestamp = event->timestamp();
    m_lastPressPosition = position;
}

void ImageBrowserItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressedWithEvent(event);
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        event->accept();
        rightMouseDown(event->globalPosition().toPoint());
    } else {
        event->ignore();
    }
}

void ImageBrowserItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The second press of a double click comes here instead of to mousePressEvent, so it must
        // be counted here as well.
        pressedWithEvent(event);
        event->accept();
    } else {
        event->ignore();
    }
}

void ImageBrowserItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // The press showed the menu.
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The count was fixed at the press; the delegate hears of the click only on release.
    mouseUp(m_clickCount);
}

void ImageBrowserItemView::mouseUp(int clickCount)
{
    ImageBrowserView* browser = view();
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    const ImageBrowserItemPtr item = imageItem();
    if (!delegate || !item)
        return;
    // A double click reaches the delegate as a single click on the first release and a double
    // click on the second. Third and further clicks in a series report nothing.
    if (clickCount > 1) {
        if (clickCount == 2)
            delegate->imageBrowserViewDidDoubleClickOnItem(browser, item, this);
        return;
    }
    delegate->imageBrowserViewDidClickOnItem(browser, item, this);
}

void ImageBrowserItemView::rightMouseDown(const QPoint& globalPosition)
{
    ImageBrowserView* browser = view();
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    const ImageBrowserItemPtr item = imageItem();
    if (!delegate || !item)
        return;
    QMenu* menu = delegate->contextualMenuForItem(item, browser);
    if (!menu)
        return;
    // A menu without a parent has no owner, so it deletes itself once hidden; one with a parent is
    // left to that parent. The deletion waits for the event loop, as the menu is still busy hiding
    // when the signal comes.
    if (!menu->parent())
        connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_openMenu = menu;
    // popup returns at once, so the menu must live on after this method ends.
    menu->popup(globalPosition);
}

// MARK: - Drawing

void ImageBrowserItemView::drawBackground(QPainter* painter, bool hovered, bool selected, bool active)
{
    // The choice goes from the delegate's own drawing to its colour, then the selection gradient,
    // then the default fill of the mode. A delegate colour thus replaces the selection look too,
    // which is why the delegate is told about hover and selection.
    ImageBrowserView* browser = view();
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    const ImageBrowserItemPtr item = imageItem();
    const QRectF bounds(rect());
    if (delegate) {
        // Keeps a clip, pen or transform set by the delegate from carrying over into the drawing
        // that follows.
        painter->save();
        const bool done = delegate->drawBackgroundOfItem(item, painter, bounds, browser, hovered, selected);
        painter->restore();
        if (done)
            return;
    }
    // A cell without a browser counts as mode 0. In modes other than 0 and 1 the delegate's own
    // drawing above is the only background.
    const int mode = browser ? browser->itemBackgroundMode() : 0;
    if (mode != 0 && mode != 1)
        return;
    if (delegate) {
        const QColor color = delegate->backgroundColorOfItem(item, browser, hovered, selected);
        if (color.isValid()) {
            drawCachedBackground(
                painter, bounds, QStringLiteral("c%1").arg(quint64(color.rgba64())),
                [&](QPainter* p, const QRectF&, const QPainterPath& shape) { p->fillPath(shape, color); });
            return;
        }
    }
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    if (selected) {
        // The colours are part of the key, so a changed appearance gets a new entry instead of an
        // outdated pixmap.
        const QString key = QStringLiteral("s%1-%2-%3")
                                .arg(quint64(appearance->selectionStartColor(active).rgba64()))
                                .arg(quint64(appearance->selectionEndColor(active).rgba64()))
                                .arg(int(active));
        drawCachedBackground(painter, bounds, key, [&](QPainter* p, const QRectF& r, const QPainterPath& shape) {
            // The gradient is asked for over a rectangle, so the clip is what rounds its corners.
            p->setClipPath(shape);
            appearance->drawSelectionGradientInRect(p, r, 1.0, active);
        });
        return;
    }
    QColor fill;
    if (mode == 0)
        fill = hovered ? appearance->emphasizedHoveredBackgroundColor(active)
                       : appearance->emphasizedBackgroundColor(active);
    else
        fill = hovered ? appearance->emphasizedOpaqueHoveredBackgroundColor(active)
                       : appearance->emphasizedOpaqueBackgroundColor(active);
    // The key has the same form as for a delegate colour; equal colours give equal pixels, so they
    // can share an entry.
    drawCachedBackground(painter, bounds, QStringLiteral("c%1").arg(quint64(fill.rgba64())),
                         [&](QPainter* p, const QRectF&, const QPainterPath& shape) { p->fillPath(shape, fill); });
}

// The look string must name everything that draw depends on besides size and pixel ratio, because
// a cache hit shows the stored pixmap without calling draw.
void ImageBrowserItemView::drawCachedBackground(
    QPainter* painter, const QRectF& bounds, const QString& look,
    const std::function<void(QPainter*, const QRectF&, const QPainterPath&)>& draw)
{
    // Every cell of a grid has the same few backgrounds. Filling the rounded shape for each
    // cell on each repaint was most of a relayout's paint time (large antialiased fills are
    // also split across the shared thread pool, where they wait behind preview rendering).
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("ImageBrowserItemView-%1x%2@%3-%4")
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(dpr)
                            .arg(look);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // A cell of 120 by 90 points at a ratio of 2 gets 240 by 180 pixels.
        pixmap = QPixmap((bounds.size() * dpr).toSize());
        pixmap.setDevicePixelRatio(dpr);
        // A new pixmap has undefined content, which would show in the corners outside the rounded
        // shape.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn from the origin whatever the place of bounds, so one pixmap fits any cell of this
        // size.
        const QRectF r(QPointF(0, 0), bounds.size());
        QPainterPath shape;
        shape.addRoundedRect(r, 5, 5);
        draw(&p, r, shape);
        p.end();
        // The cache may refuse an entry or drop it later; the local pixmap is drawn in either
        // case.
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(bounds.topLeft(), pixmap);
}

void ImageBrowserItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ImageBrowserView* browser = view();
    const ImageBrowserItemPtr item = imageItem();
    const bool selected = browser && browser->isItemSelected(item);
    const bool hovered = isHovered();
    const bool active = windowIsInActiveState(this);
    drawBackground(&painter, hovered, selected, active);

    const QImage image = currentImage();
    // Without an image the placeholder ends the paint, so the delegate's drawImage is not called
    // and the lowered opacity affects nothing else.
    if (image.isNull()) {
        painter.setOpacity(kProgressIndicatorOpacity);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(progressIndicatorRect(), progressIndicatorImage());
        return;
    }
    const QRectF imageRect = proposedImageRectForImageSize(image.size());
    ImageBrowserViewDelegateProtocol* delegate = browser ? browser->delegate() : nullptr;
    if (delegate) {
        painter.save();
        // The delegate is offered the image even when imageRect is empty, and returning true
        // replaces the default drawing below.
        const bool done = delegate->drawImage(image, item, &painter, QRectF(rect()), imageRect, hovered, selected);
        painter.restore();
        if (done)
            return;
    }
    if (imageRect.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect, image);
}
