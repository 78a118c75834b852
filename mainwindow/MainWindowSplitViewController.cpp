// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindowSplitViewController.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowSplitView.h"

// Builds the horizontal split view on first request and passes each divider move on to the main
// window.
MainWindowSplitViewController::MainWindowSplitViewController(MainWindow* mainWindow)
    : QObject(mainWindow)
    , m_mainWindow(mainWindow)
{
}

MainWindowSplitView* MainWindowSplitViewController::view()
{
    if (m_splitView)
        return m_splitView;
    // Made without a parent: the widget tree it is placed in owns it, and the QPointer turns null
    // on deletion.
    auto* splitView = new MainWindowSplitView(Qt::Horizontal);
    splitView->setGeometry(0, 0, 100, 100);
    m_splitView = splitView;
    connect(splitView, &QSplitter::splitterMoved, this, [this]() {
        if (m_mainWindow && m_splitView)
            m_mainWindow->splitViewDidResizeSubviews(m_splitView);
    });
    return splitView;
}
