// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainWindowSplitView.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/UserDefaults.h"

// Stores the column widths and panel height ratios in the user defaults when the user moves a
// divider. The outer split view yields one width in pixels for each side column, while the two
// side split views yield the top panel's share of the height. A container counts only if it
// exists, is not hidden and has content.
void MainWindow::splitViewDidResizeSubviews(MainWindowSplitView* splitView)
{
    // The layout made while loading, or while hidden, is not the user's choice.
    if (!m_documentHasFullyLoadedAndConfiguredMainWindow || !isVisible() || m_isLayingOut || !splitView)
        return;
    UserDefaults* defaults = UserDefaults::standard();
    auto placed
        = [](ContainerView* container) { return container && !container->isHidden() && container->hasContentViews(); };
    if (splitView == outerSplitView()) {
        // Top and bottom share a column, so either one can supply its width. With neither in place
        // nothing is written and the last stored width survives.
        auto saveWidth = [&](ContainerView* top, ContainerView* bottom, const QString& key) {
            if (placed(top))
                defaults->setValue(key, top->width());
            else if (placed(bottom))
                defaults->setValue(key, bottom->width());
        };
        saveWidth(m_leftTopContainerView, m_leftBottomContainerView,
                  QStringLiteral("mainWindowOuterSplitViewLeftColumnWidth"));
        saveWidth(m_rightTopContainerView, m_rightBottomContainerView,
                  QStringLiteral("mainWindowOuterSplitViewRightColumnWidth"));
    } else if (splitView == m_leftSideSplitView) {
        // The ratio means something only while both panels are shown; a lone panel would overwrite
        // the user's division. A top panel of 300 in a height of 800 stores 0.375.
        if (placed(m_leftTopContainerView) && placed(m_leftBottomContainerView) && splitView->height() > 0)
            defaults->setValue(QStringLiteral("mainWindowLeftSideSplitViewRelativeHeight"),
                               double(float(m_leftTopContainerView->height()) / float(splitView->height())));
    } else if (splitView == m_rightSideSplitView) {
        if (placed(m_rightTopContainerView) && placed(m_rightBottomContainerView) && splitView->height() > 0)
            defaults->setValue(QStringLiteral("mainWindowRightSideSplitViewRelativeHeight"),
                               double(float(m_rightTopContainerView->height()) / float(splitView->height())));
    }
}
