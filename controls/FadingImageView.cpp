// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FadingImageView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

// Shows one image fitted into the view, or a dashed placeholder while there is no image and one is
// wanted. The setters and the resize, show and screen-change handlers all go through
// setOrUpdatePlaceholderIfNecessary(), which renders the placeholder into a cached image. Painting
// only draws what is cached, so whatever changes the size or the backing scale must refresh that
// cache first.
FadingImageView::FadingImageView(QWidget* parent)
    : QWidget(parent)
{
}

void FadingImageView::setImage(const QImage& image)
{
    // The cache key identifies the shared pixel data, so setting the same image again neither
    // drops the placeholder nor repaints.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    if (!m_image.isNull())
        m_placeholder = QImage();
    setOrUpdatePlaceholderIfNecessary();
    update();
}

void FadingImageView::setDisplayPlaceholderIfNoImageIsPresent(bool display)
{
    if (display == m_displayPlaceholder)
        return;
    // Stored before the update below, which reads the flag and renders nothing while it is off.
    m_displayPlaceholder = display;
    if (!display)
        m_placeholder = QImage();
    setOrUpdatePlaceholderIfNecessary();
    update();
}

QImage FadingImageView::makePlaceholder(const QSize& size, qreal backingScale)
{
    if (size.isEmpty())
        return {};
    QImage image(size * backingScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(backingScale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = ECAppearanceHelper::sharedAppearanceHelper()->lineArtworkColor();
    color.setAlphaF(0.3);
    QPen pen(color, backingScale == 1.0 ? 2.0 : 1.5);
    // Qt measures dashes in pen widths, hence the division: a pen of 2.0 gets dashes of 1.0, one
    // of 1.5 gets 1.33, and both come to 2 points.
    pen.setDashPattern({ 2.0 / pen.widthF(), 2.0 / pen.widthF() }); // 2 points on, 2 off
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    QPainterPath path;
    // A view of 100 × 60 points gets a frame from (4, 4) to (96, 56), which leaves room for the
    // stroke inside the image.
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(4, 4, -4, -4), 4, 4);
    p.drawPath(path);
    return image;
}

void FadingImageView::setOrUpdatePlaceholderIfNecessary()
{
    // Only in a window: the line width follows the window's backing scale.
    if (!m_displayPlaceholder || !m_image.isNull() || !window()->windowHandle())
        return;
    m_placeholder = makePlaceholder(size(), backingScaleFactorIfAvailable(this));
    update();
}

void FadingImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setOrUpdatePlaceholderIfNecessary();
}

void FadingImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setOrUpdatePlaceholderIfNecessary();
}

bool FadingImageView::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal)
        setOrUpdatePlaceholderIfNecessary();
    return QWidget::event(event);
}

void FadingImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF imageSize = m_image.deviceIndependentSize();
        p.drawImage(KTGeometryHelper::fittedRectInBounds(rect(), imageSize), m_image);
    } else if (!m_placeholder.isNull()) {
        p.drawImage(QPointF(0, 0), m_placeholder);
    }
}
