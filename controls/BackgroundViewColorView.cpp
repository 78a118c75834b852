// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundViewColorView.h"

#include <QPainter>

// Fills the widget with one stored colour. A changed colour schedules a repaint that reads it,
// while teardown() only clears it.
BackgroundViewColorView::BackgroundViewColorView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BackgroundViewColorView"));
}

BackgroundViewColorView::~BackgroundViewColorView() { teardown(); }

void BackgroundViewColorView::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void BackgroundViewColorView::teardown() { m_backgroundColor = QColor(); }

void BackgroundViewColorView::paintEvent(QPaintEvent*)
{
    // A default-constructed QColor is invalid, so nothing is drawn until a colour has been set.
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        QPainter(this).fillRect(rect(), m_backgroundColor);
}
