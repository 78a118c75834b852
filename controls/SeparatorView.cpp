// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SeparatorView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Fills its rectangle with a separator colour that depends on whether its window is active. The
// shared tracker reports main-window changes, and a repaint is scheduled only when the window
// concerned is the one holding this view. The colour is looked up at each paint, so no state has
// to be kept in step.
SeparatorView::SeparatorView(QWidget* parent)
    : QWidget(parent)
{
    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    auto windowStateDidChange = [this](QWidget* window) {
        if (window && documentWindowOf(this) == window)
            update();
    };
    m_connections << connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this, windowStateDidChange)
                  << connect(&tracker, &WindowActivityTracker::windowDidResignMain, this, windowStateDidChange);
}

SeparatorView::~SeparatorView() { teardown(); }

void SeparatorView::teardown()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    // Emptied so that teardown() can be called early and again from the destructor.
    m_connections.clear();
}

void SeparatorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(
        rect(),
        ECAppearanceHelper::sharedAppearanceHelper()->secondLevelBackgroundSeparatorColor(windowIsInActiveState(this)));
}
