// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/GroupView.h"

#include <QPointer>
#include <QWidget>

// Declares a strip that asks the group view it refers to for the title and can be cut loose from
// it.
class GroupView;

// The 24-point title strip of a GroupView.
class GroupViewHeaderView : public QWidget {
    Q_OBJECT
public:
    GroupViewHeaderView(const QRect& frame, GroupView* groupView, QWidget* parent = nullptr);

    GroupView* groupView() const { return m_groupView; }
    static QFont titleFont();
    void teardown() { m_groupView = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Not owned; it turns null by itself if the group view is destroyed first.
    QPointer<GroupView> m_groupView;
};
