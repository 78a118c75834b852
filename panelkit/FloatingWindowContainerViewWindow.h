// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

class FloatingWindowContainerView;

// The small tool window of a floating panel container: titled, resizable, above its document
// window (its parent), shown without taking activation, kept when the user closes it. The
// container fills it; moves and resizes are reported to the container, which remembers them.
class FloatingWindowContainerViewWindow : public QWidget {
    Q_OBJECT
public:
    FloatingWindowContainerViewWindow(FloatingWindowContainerView* containerView, QWidget* documentWindow);
    ~FloatingWindowContainerViewWindow() override;

    FloatingWindowContainerView* containerView() const;
    void appearanceChanged();
    // Drops the observation and the container reference; idempotent.
    void teardown();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<FloatingWindowContainerView> m_containerView;
    NotificationCenter::Token m_tintObservation;
};
