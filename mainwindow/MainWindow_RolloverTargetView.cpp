// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/BackgroundView.h"
#include "mainwindow/MainWindowSplitView.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerViewRolloverTargetView.h"

// Places panels that roll out over the right side of the window and locks the outer columns while
// any of them is open. The frame comes from the right split view when it is visible, or else from
// a 300-wide strip at the right edge, below the toolbar inset. Each target is recorded on creation
// and removed when it closes or is destroyed, and the last removal frees the columns.
QRect MainWindow::rolloverTargetFrameForContentView(BaseContainerContentView* contentView) const
{
    if (!m_backgroundView)
        return QRect();
    const QRect bounds = m_backgroundView->rect();
    const int inset = topEdgeInsetForTopToolbarInContentView();
    QRect frame;
    if (m_rightSideSplitView && m_rightSideSplitView->isVisible()) {
        const QPoint origin = m_rightSideSplitView->mapTo(m_backgroundView, QPoint(0, 0));
        frame = QRect(origin.x(), origin.y() + inset, m_rightSideSplitView->width(),
                      m_rightSideSplitView->height() - inset);
    } else {
        // With bounds 1000 by 700 and an inset of 40, this gives x 700, y 40, width 300 and height
        // 660.
        frame = QRect(bounds.x() + bounds.width() - 300, inset, 300, bounds.height() - inset);
    }
    const int minimumWidth = contentView ? contentView->minimumSize().width() : 0;
    if (minimumWidth > frame.width()) {
        // setX moves the left edge and keeps the right one, so the width has to be set afterwards.
        // A minimum of 400 in bounds 1000 wide starts at 600.
        frame.setX(bounds.width() - minimumWidth);
        frame.setWidth(minimumWidth);
    }
    return frame;
}

ContainerViewRolloverTargetView* MainWindow::rolloverTargetViewForContainerView(
    ContainerView* containerView, BaseContainerContentView* andContentView)
{
    if (!m_backgroundView || m_tornDown)
        return nullptr;
    auto* target = new ContainerViewRolloverTargetView(rolloverTargetFrameForContentView(andContentView), containerView,
                                                       andContentView, m_backgroundView);
    target->raise();
    target->show();
    m_windowRolloverTargetViews.append(target);
    // The columns must not be resized under a panel that covers them.
    if (MainWindowSplitView* outer = outerSplitView())
        outer->setDisabled(true);
    // The block may run after the window is gone, so it checks a guarded pointer first.
    QPointer<MainWindow> self(this);
    target->setTargetViewWillCloseBlock([self, target]() {
        if (self)
            self->windowRolloverTargetViewWillClose(target);
    });
    // Torn down without sliding out (its container went): the columns are freed all the same.
    m_rolloverTargetConnections.append(
        connect(target, &QObject::destroyed, this, [this, target]() { windowRolloverTargetViewWillClose(target); }));
    return target;
}

// Can run twice for one target, on closing and on destruction; the second run finds nothing left
// to remove. The pointer is only compared, never dereferenced, because the object may already be
// dying.
void MainWindow::windowRolloverTargetViewWillClose(ContainerViewRolloverTargetView* target)
{
    // By the time destroyed is emitted the guarded pointers are already null, so null entries are
    // dropped as well.
    m_windowRolloverTargetViews.removeIf(
        [target](const QPointer<ContainerViewRolloverTargetView>& t) { return !t || t.data() == target; });
    if (m_windowRolloverTargetViews.isEmpty()) {
        if (MainWindowSplitView* outer = outerSplitView())
            outer->setDisabled(false);
    }
}

void MainWindow::layoutWindowRolloverTargetViews()
{
    if (!m_backgroundView)
        return;
    const QRect bounds = m_backgroundView->rect();
    const int inset = topEdgeInsetForTopToolbarInContentView();
    for (const QPointer<ContainerViewRolloverTargetView>& target : std::as_const(m_windowRolloverTargetViews)) {
        if (!target)
            continue;
        const int width = target->width();
        // Keeps each target's width and pins it to the right edge. QRect::right() is one less than
        // x plus width, hence the + 1: bounds 1000 wide and a target of 300 give x 700.
        target->setGeometry(bounds.right() + 1 - width, bounds.y() + inset, width, bounds.height() - inset);
    }
}
