// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentViewBaseSubViewTitleButton.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"

#include <QMouseEvent>
#include <QPainter>

// Draws a tinted copy of an icon mask, and renews that copy when the mask or the general tint
// changes. Both ways of pressing the button end in actionFired(), so its users connect to that one
// signal. It starts with an empty geometry and takes no focus, so it shows nothing until its owner
// gives it a size.
StylesContentViewBaseSubViewTitleButton::StylesContentViewBaseSubViewTitleButton(const QImage& iconMask,
                                                                                 QWidget* parent)
    : QAbstractButton(parent)
    , m_iconMask(iconMask)
{
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            [this] { updateButtonIcon(); });
    // A release-firing button acts through clicked(); a press-firing one in mousePressEvent.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_firesOnDown)
            emit actionFired();
    });
    updateButtonIcon();
}

void StylesContentViewBaseSubViewTitleButton::setIconMask(const QImage& mask)
{
    if (mask == m_iconMask)
        return;
    m_iconMask = mask;
    updateButtonIcon();
}

void StylesContentViewBaseSubViewTitleButton::updateButtonIcon()
{
    m_buttonImage = m_iconMask.isNull()
        ? QImage()
        : ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(m_iconMask);
    update();
}

void StylesContentViewBaseSubViewTitleButton::mousePressEvent(QMouseEvent* event)
{
    // The base class never hears of this press, so the button doesn't go down and the release
    // brings no clicked(). Other mouse buttons still take the normal path.
    if (m_firesOnDown && event->button() == Qt::LeftButton) {
        event->accept();
        emit actionFired();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void StylesContentViewBaseSubViewTitleButton::paintEvent(QPaintEvent*)
{
    if (m_buttonImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sizes are compared in logical pixels: a 32-pixel image with ratio 2 counts as 16 and is
    // centred unscaled in a 24 by 24 button, while a logical 48 is fitted into it.
    const QSizeF imageSize = QSizeF(m_buttonImage.size()) / m_buttonImage.devicePixelRatio();
    QRectF target = KTGeometryHelper::fittedRectInBounds(QRectF(rect()), imageSize);
    if (imageSize.width() <= width() && imageSize.height() <= height())
        target = KTGeometryHelper::centerRect(QRectF(QPointF(), imageSize), QRectF(rect()));
    if (isDown())
        painter.setOpacity(0.6);
    painter.drawImage(target, m_buttonImage);
}
