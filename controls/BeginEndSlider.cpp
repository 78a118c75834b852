// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BeginEndSlider.h"

#include "platform/foundation/Selector.h"

#include <QMouseEvent>

// Brackets a left-button drag with two selector calls. One tracking flag pairs them: a press sets
// it and a release clears it, so the end action goes out only after a press was seen.
BeginEndSlider::BeginEndSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void BeginEndSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_tracking) {
        m_tracking = true;
        if (m_beginTarget && !m_beginAction.isEmpty())
            invokeSelector(m_beginTarget, m_beginAction, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    QSlider::mousePressEvent(event);
}

void BeginEndSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so a value it still sets comes before the end
    // action.
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_tracking) {
        m_tracking = false;
        if (m_endTarget && !m_endAction.isEmpty())
            invokeSelector(m_endTarget, m_endAction, QVariant::fromValue(static_cast<QObject*>(this)));
    }
}
