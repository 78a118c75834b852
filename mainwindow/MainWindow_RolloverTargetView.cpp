// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "controls/BackgroundView.h"
#include "mainwindow/MainWindowSplitView.h"
#include "panels/BaseContainerContentView.h"

QRect MainWindow::rolloverTargetFrameForContentView(BaseContainerContentView* contentView) const
{
    if (!m_backgroundView)
        return QRect();
    const QRect bounds = m_backgroundView->rect();
    const int inset = topEdgeInsetForTopToolbarInContentView();
    QRect frame;
    if (m_rightSideSplitView && m_rightSideSplitView->isVisible()) {
        const QPoint origin = m_rightSideSplitView->mapTo(m_backgroundView, QPoint(0, 0));
        frame = QRect(origin.x(), origin.y() + inset, m_rightSideSplitView->width(), m_rightSideSplitView->height() - inset);
    } else {
        frame = QRect(bounds.x() + bounds.width() - 300, inset, 300, bounds.height() - inset);
    }
    const int minimumWidth = contentView ? contentView->minimumSize().width() : 0;
    if (minimumWidth > frame.width()) {
        frame.setX(bounds.width() - minimumWidth);
        frame.setWidth(minimumWidth);
    }
    return frame;
}
