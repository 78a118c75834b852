// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class MainWindow;
class MainWindowSplitView;
class QWidget;

// Owns the window's side-by-side split view (tools, left column, canvas, right column) and
// tells the window when a divider moved.
class MainWindowSplitViewController : public QObject {
    Q_OBJECT
public:
    explicit MainWindowSplitViewController(MainWindow* mainWindow);

    MainWindow* mainWindow() const { return m_mainWindow; }
    MainWindowSplitView* splitView() const { return m_splitView; }
    // The split view, made on first use.
    MainWindowSplitView* view();

private:
    QPointer<MainWindow> m_mainWindow;
    QPointer<MainWindowSplitView> m_splitView;
};
