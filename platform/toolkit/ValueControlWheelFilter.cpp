// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ValueControlWheelFilter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

void ValueControlWheelFilter::installOnApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<ValueControlWheelFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ValueControlWheelFilter(app));
}

bool ValueControlWheelFilter::isValueControl(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QAbstractSlider*>(widget))
        return !qobject_cast<const QScrollBar*>(widget);
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

bool ValueControlWheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // The wheel would first give a spin box or pop-up the focus and then change it.
        if (widget->focusPolicy() == Qt::WheelFocus && isValueControl(widget))
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    if (!isValueControl(widget) || widget->hasFocus())
        return false;
    // Filtered but not accepted: the application passes the wheel on to the parent, as it
    // does for any widget that ignores it.
    event->ignore();
    return true;
}
