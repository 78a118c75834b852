// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QSplitter>
#include <QSplitterHandle>

class MainWindowSplitView;

// A divider drawn as a one-pixel separator line in the look's colour; the rest of a wider
// handle (the grab area) shows the panels' background.
class MainWindowSplitViewHandle : public QSplitterHandle {
    Q_OBJECT
public:
    MainWindowSplitViewHandle(Qt::Orientation orientation, MainWindowSplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The window's split views: side by side for the columns, stacked inside a column. While
// disabled (a roll-over panel is shown along the right edge) no divider can be dragged.
class MainWindowSplitView : public QSplitter {
    Q_OBJECT
public:
    explicit MainWindowSplitView(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~MainWindowSplitView() override;

    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    // Enables or disables each handle: a divider whose two sides cannot change is fixed.
    void updateHandles();

protected:
    QSplitterHandle* createHandle() override;

private:
    bool m_disabled = false;
    NotificationCenter::Token m_tintObservation;
    QList<QMetaObject::Connection> m_windowConnections;
};
