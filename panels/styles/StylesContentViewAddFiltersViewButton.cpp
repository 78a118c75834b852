// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/styles/StylesContentViewAddFiltersViewButton.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/Selector.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Draws an icon above a title and turns a left click into one call of the target's action, either
// on the press or on the release. The press sets a pressed state that makes the icon more opaque;
// the release, hiding the button or a popup opened by the action ends it. The title keeps this
// height at the bottom edge and the icon gets the rest.
constexpr int TitleHeight = 14;
}

StylesContentViewAddFiltersViewButton::StylesContentViewAddFiltersViewButton(const QRect& frame, QObject* target,
                                                                             const QString& action, const QImage& icon,
                                                                             const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_target(target)
    , m_action(action)
    , m_icon(icon)
    , m_title(title)
{
    setGeometry(frame);
    setToolTip(title);
    setFocusPolicy(Qt::NoFocus);
}

double StylesContentViewAddFiltersViewButton::iconOpacity(bool activeWindow, bool pressed, int generalTint)
{
    // Pressed in an active dark window gives 0.70 + 0.15 + 0.15 = 1.0; at rest in an inactive
    // window with another tint it stays at 0.25. The caller caps the sum at 1.
    double opacity = activeWindow ? 0.70 : 0.25;
    if (pressed)
        opacity += 0.15;
    if (generalTint == ECAppearanceHelper::GeneralTintDark)
        opacity += 0.15;
    return opacity;
}

void StylesContentViewAddFiltersViewButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const QRect B = rect();

    QFont font = QApplication::font();
    font.setPointSizeF(9);
    painter.setFont(font);
    QColor titleColor = appearance->opaqueLabelColor();
    titleColor.setAlphaF(active ? 0.7f : 0.35f);
    painter.setPen(titleColor);
    const QRect titleRect(B.x(), B.y() + B.height() - TitleHeight, B.width(), TitleHeight);
    const QString shown = QFontMetricsF(font).elidedText(m_title, Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect, Qt::AlignCenter, shown);

    if (!m_icon.isNull()) {
        const QSizeF iconSize = QSizeF(m_icon.size()) / m_icon.devicePixelRatio();
        // In a button 62 by 46 the title takes 14 and the inset 2 on each side, which leaves 58 by
        // 28 for the icon.
        const QRectF area = QRectF(B.x(), B.y(), B.width(), B.height() - TitleHeight).adjusted(2, 2, -2, -2);
        const QRectF target = KTGeometryHelper::fittedRectInBounds(area, iconSize).toAlignedRect();
        // Set after the title is drawn, since the painter's opacity would dim the text on top of
        // its own alpha.
        painter.setOpacity(std::min(1.0, iconOpacity(active, m_mouseIsDown, appearance->generalTint())));
        painter.drawImage(target, m_icon);
    }
}

void StylesContentViewAddFiltersViewButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    m_mouseIsDown = true;
    if (m_firesActionOnDown) {
        // The action may make the strip replace its buttons. They are deleted later and not at
        // once, so the members can still be used after this call.
        fireActionWithEvent(event);
        // What the action opened (a popover) takes the pointer: no release will come.
        if (QApplication::activePopupWidget())
            m_mouseIsDown = false;
    }
    update();
}

void StylesContentViewAddFiltersViewButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Also taken when a popup has already ended the pressed state, so a late release sends
    // nothing.
    if (event->button() != Qt::LeftButton || !m_mouseIsDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_firesActionOnDown)
        fireActionWithEvent(event);
    m_mouseIsDown = false;
    update();
}

void StylesContentViewAddFiltersViewButton::hideEvent(QHideEvent* event)
{
    // A button hidden while pressed may get no release, and would still look pressed when shown
    // again.
    m_mouseIsDown = false;
    QWidget::hideEvent(event);
}

void StylesContentViewAddFiltersViewButton::fireActionWithEvent(QMouseEvent* event)
{
    // Dragging off the button before the release cancels the action. A null event skips this test,
    // so the action can be sent without a mouse.
    if (event && !rect().contains(event->position().toPoint()))
        return;
    // The target is a guarded pointer: once it is deleted, the click does nothing.
    if (m_target && !m_action.isEmpty())
        invokeSelector(m_target, m_action, QVariant::fromValue(static_cast<QObject*>(this)));
}

void StylesContentViewAddFiltersViewButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Drawn dimmed while no window was active (a popover closing before its window takes the
    // keyboard back), it must not stay so once the window is active again.
    if (event->type() == QEvent::ActivationChange)
        update();
}
