// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/NSBeginEndSlider.h"

#include "platform/foundation/Selector.h"

#include <QMouseEvent>

// A horizontal slider that calls one target when a left-button press starts a drag and another
// when the release ends it, passing itself as the argument; m_tracking pairs the two calls.
NSBeginEndSlider::NSBeginEndSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void NSBeginEndSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_tracking) {
        m_tracking = true;
        if (m_beginTarget && !m_beginAction.isEmpty())
            invokeSelector(m_beginTarget, m_beginAction, QVariant::fromValue(static_cast<QObject*>(this)));
    }
    QSlider::mousePressEvent(event);
}

void NSBeginEndSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so the end action sees the slider's final state.
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_tracking) {
        m_tracking = false;
        if (m_endTarget && !m_endAction.isEmpty())
            invokeSelector(m_endTarget, m_endAction, QVariant::fromValue(static_cast<QObject*>(this)));
    }
}
