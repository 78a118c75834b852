// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindowSplitView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Paints the dividers of a splitter and decides which of them can be dragged. createHandle() makes
// the splitter use the custom handle, which reads its colours from the shared appearance helper at
// each paint, so after a tint or activation change a redraw is enough. Whether a divider moves is
// worked out in updateHandles(), which runs here only when setDisabled() changes the flag. Code
// that shows, hides or re-limits a pane therefore has to call it afterwards.
MainWindowSplitViewHandle::MainWindowSplitViewHandle(Qt::Orientation orientation, MainWindowSplitView* parent)
    : QSplitterHandle(orientation, parent)
{
}

void MainWindowSplitViewHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    if (orientation() == Qt::Horizontal) {
        painter.fillRect(rect(), appearance->backgroundSeparatorColor(active));
        return;
    }
    // A stacked divider: the grab area in the panels' colour with the line in the middle.
    painter.fillRect(rect(), appearance->opaqueBackgroundColorForControls(active));
    painter.fillRect(QRect(0, height() / 2, width(), 1), appearance->backgroundSeparatorColor(active));
}

MainWindowSplitView::MainWindowSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    // Side by side the divider is a line; stacked it has a grab area of a few points.
    setHandleWidth(orientation == Qt::Horizontal ? 1 : 5);
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr, [this](const Notification&) { update(); },
        this);
    auto redraw = [this](QWidget* window) {
        // The tracker is shared by the whole application, so a signal about another window must
        // not redraw these handles.
        if (window && window == documentWindowOf(this)) {
            for (int i = 0; i < count(); ++i)
                handle(i)->update();
        }
    };
    m_windowConnections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidBecomeMain, this,
                                   redraw);
    m_windowConnections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidResignMain, this,
                                   redraw);
}

MainWindowSplitView::~MainWindowSplitView() = default;

QSplitterHandle* MainWindowSplitView::createHandle() { return new MainWindowSplitViewHandle(orientation(), this); }

void MainWindowSplitView::setDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    updateHandles();
}

void MainWindowSplitView::updateHandles()
{
    // Handle i lies between widgets i - 1 and i; QSplitter keeps handle 0 hidden, so it is
    // skipped.
    for (int i = 1; i < count(); ++i) {
        QWidget* before = nullptr;
        // Hidden panes are passed over: with A shown, B hidden and C shown, handle 2 is judged by
        // A and C. No shown pane before it leaves the divider fixed.
        for (int j = i - 1; j >= 0 && !before; --j) {
            if (!widget(j)->isHidden())
                before = widget(j);
        }
        QWidget* after = widget(i);
        bool movable = before && !after->isHidden();
        if (movable && orientation() == Qt::Vertical) {
            // Fixed when neither side can give or take height.
            movable = before->minimumHeight() != before->maximumHeight()
                || after->minimumHeight() != after->maximumHeight();
        } else if (movable) {
            // One flexible side is enough: a pane fixed at 40 beside one ranging from 100 to 300
            // still has a movable divider by this test.
            movable
                = before->minimumWidth() != before->maximumWidth() || after->minimumWidth() != after->maximumWidth();
        }
        QSplitterHandle* h = handle(i);
        h->setEnabled(movable && !m_disabled);
        h->setCursor(h->isEnabled() ? (orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor)
                                    : Qt::ArrowCursor);
    }
}
