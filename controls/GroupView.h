// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

class GroupViewDelegate;
class GroupViewHeaderView;

// A titled box: a 24-point header strip over a content view (viewForSubviews()), on the
// control background. After every resize it places both and asks its delegate to lay the
// content out.
class GroupView : public QWidget {
    Q_OBJECT
public:
    static constexpr int HeaderViewHeight = 24;

    GroupView(const QRect& frame, GroupViewDelegate* delegate, QWidget* parent = nullptr);
    ~GroupView() override;

    static int groupViewOptimalTopBottomMargin() { return 0; }
    static int groupViewOptimalLeftRightMargin() { return 0; }

    qint64 availableContentWidthForGroupViewWidth(qint64 width) const;
    qint64 groupViewHeightForContentHeight(qint64 contentHeight) const;

    QString title() const { return m_title; }
    // Repaints the header only when the title differs.
    void setTitle(const QString& title);
    QWidget* viewForSubviews() const { return m_contentView; }
    GroupViewHeaderView* headerView() const;
    GroupViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(GroupViewDelegate* delegate) { m_delegate = delegate; }
    QColor backgroundColor() const;
    // Header repaints caused by title changes (for the look's consumers and tests).
    int headerUpdateCount() const { return m_headerUpdates; }

    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void frameDidChange();
    void windowStateDidChange();
    int margin() const;

    QPointer<GroupViewHeaderView> m_headerView;
    QPointer<QWidget> m_contentView;
    GroupViewDelegate* m_delegate = nullptr;
    QString m_title;
    qint64 m_contentLeftRightMargin = 0;
    qint64 m_contentTopSpacing = 1;
    qint64 m_contentBottomSpacing = 1;
    int m_headerUpdates = 0;
    NotificationCenter::Token m_tintObservation;
    QList<QMetaObject::Connection> m_windowConnections;
};
