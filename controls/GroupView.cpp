// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GroupView.h"

#include "controls/GroupViewDelegate.h"
#include "controls/GroupViewHeaderView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>

// Places a header strip and a content view inside the box and repaints them when the look of the
// window changes. A resize runs frameDidChange(), which sets both child frames before the delegate
// lays out its content. Tint and main-window changes run windowStateDidChange(), which repaints
// and then tells the delegate. The delegate is a plain pointer that is not owned, so it has to
// outlive the view or be cleared through setDelegate() or teardown().
GroupView::GroupView(const QRect& frame, GroupViewDelegate* delegate, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
{
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { windowStateDidChange(); }, this);
    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    auto follow = [this](QWidget* window) {
        // The tracker's signals are not tied to one window, so others are filtered out here. The
        // document window is looked up at signal time, which keeps this right after the view moves
        // to another window.
        if (window && documentWindowOf(this) == window)
            windowStateDidChange();
    };
    m_windowConnections << connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this, follow)
                        << connect(&tracker, &WindowActivityTracker::windowDidResignMain, this, follow);
    m_headerView = new GroupViewHeaderView(QRect(), this, this);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("GroupViewContentView"));
    setGeometry(frame);
    // Qt holds back the resize event of a hidden widget until it is shown, so the children are
    // placed directly. The delegate therefore gets its first layout call before this constructor
    // has returned.
    frameDidChange();
}

GroupView::~GroupView() { teardown(); }

int GroupView::margin() const
{
    return int(m_contentLeftRightMargin) + (m_delegate ? m_delegate->leftRightMargins() : 0);
}

GroupViewHeaderView* GroupView::headerView() const { return m_headerView; }

qint64 GroupView::availableContentWidthForGroupViewWidth(qint64 width) const
{
    return width - m_contentLeftRightMargin;
}

qint64 GroupView::groupViewHeightForContentHeight(qint64 contentHeight) const
{
    // Inverse of the height sum in frameDidChange(): content of 100 gives 24 + 100 + 1 + 1 = 126,
    // and a view 126 high gives 100 back.
    return HeaderViewHeight + contentHeight + m_contentTopSpacing + m_contentBottomSpacing;
}

void GroupView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    ++m_headerUpdates;
    if (m_headerView)
        m_headerView->update();
}

QColor GroupView::backgroundColor() const
{
    return ECAppearanceHelper::sharedAppearanceHelper()->emphasizedOpaqueBackgroundColor(
        windowIsInActiveState(const_cast<GroupView*>(this)));
}

void GroupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frameDidChange();
}

void GroupView::frameDidChange()
{
    const int w = width();
    const int h = height();
    if (m_headerView)
        m_headerView->setGeometry(0, 0, w, HeaderViewHeight);
    // Below the header and the top spacing, above the bottom spacing.
    const int m = margin();
    // A view lower than its header and spacings would give a negative height: 20 - 24 - 1 - 1 = -6
    // becomes 0.
    const int contentHeight = qMax(0, int(h - HeaderViewHeight - m_contentBottomSpacing - m_contentTopSpacing));
    if (m_contentView)
        m_contentView->setGeometry(m, int(HeaderViewHeight + m_contentTopSpacing), qMax(0, w - 2 * m), contentHeight);
    if (m_delegate)
        m_delegate->layoutContentForGroupView(this);
}

void GroupView::windowStateDidChange()
{
    update();
    if (m_headerView)
        m_headerView->update();
    if (m_delegate)
        m_delegate->groupViewBackgroundColorDidChange(this);
}

void GroupView::paintEvent(QPaintEvent*)
{
    if (m_delegate && !m_delegate->shouldDrawBackgroundColor())
        return;
    QPainter(this).fillRect(
        rect(),
        ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForControls(windowIsInActiveState(this)));
}

void GroupView::teardown()
{
    m_tintObservation.release();
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    // Emptying the list lets the destructor run teardown() again after an explicit call without
    // disconnecting stale connections.
    m_windowConnections.clear();
    m_delegate = nullptr;
    if (m_headerView)
        m_headerView->teardown();
}
