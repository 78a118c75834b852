// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/ContainerViewContentViewSelectionView.h"

#include "core/support/ECAppearanceHelper.h"
#include "panels/BaseContainerContentView.h"
#include "panels/ContainerView.h"
#include "platform/appkit/WindowActivityTracker.h"
#include "platform/appkit/WindowState.h"

#include <QMouseEvent>
#include <QPainter>

// Draws a strip of equally wide tabs, one per panel of a container, and brings a panel to the
// front when the mouse is released on its tab. Painting and hit testing share tabWidth() and read
// the panel list afresh each time, so nothing about the tabs is cached here. Container and window
// signals only schedule a repaint. After teardown() the strip paints its bare background and
// ignores clicks.
ContainerViewContentViewSelectionView::ContainerViewContentViewSelectionView(const QRect& frame, ContainerView* containerView, QWidget* parent)
    : QWidget(parent)
    , m_containerView(containerView)
{
    setGeometry(frame);
    if (containerView) {
        m_connections << connect(containerView, &ContainerView::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("currentFrontContentView") || key == QLatin1String("allContentViews"))
                update();
        });
    }
    // The tracker is shared and reports other windows too, so the strip's own window is looked up
    // at each signal.
    auto redrawForWindow = [this](QWidget* window) {
        if (window && window == documentWindowOf(this))
            update();
    };
    m_connections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidBecomeMain, this, redrawForWindow);
    m_connections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidResignMain, this, redrawForWindow);
}

ContainerViewContentViewSelectionView::~ContainerViewContentViewSelectionView() { teardown(); }

void ContainerViewContentViewSelectionView::teardown()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_containerView = nullptr;
}

int ContainerViewContentViewSelectionView::tabWidth() const
{
    // Whole pixels only: 100 px for 3 panels gives 33, with 1 px left over. The result is 0
    // without panels or with more panels than pixels, and callers take 0 as no tabs.
    const int count = m_containerView ? int(m_containerView->allContentViews().size()) : 0;
    return count > 0 ? width() / count : 0;
}

int ContainerViewContentViewSelectionView::tabIndexAtPoint(const QPoint& point) const
{
    // Rejecting outside points first matters for negative x: -5 / 33 is 0 and would hit the first
    // tab.
    if (!m_containerView || !rect().contains(point))
        return -1;
    const int count = int(m_containerView->allContentViews().size());
    const int tw = tabWidth();
    if (tw <= 0)
        return -1;
    const int index = point.x() / tw;
    // Leftover pixels belong to no tab: at 100 px with 3 tabs, x = 99 gives index 3 and so -1.
    return index < count ? index : -1;
}

// Accepting the press makes this widget receive the matching release, where the choice is made.
void ContainerViewContentViewSelectionView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ContainerViewContentViewSelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const int index = tabIndexAtPoint(event->position().toPoint());
    if (index < 0 || !m_containerView)
        return;
    m_containerView->setCurrentFrontContentView(m_containerView->allContentViews().at(index));
}

void ContainerViewContentViewSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const qreal lw = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
    const QRectF bounds = rect();
    painter.fillRect(bounds, appearance->emphasizedOpaqueBackgroundColor(active));
    painter.setPen(QPen(appearance->backgroundSeparatorColor(active), lw));
    painter.drawLine(QPointF(bounds.left(), bounds.bottom() + 1 - lw / 2), QPointF(bounds.right() + 1, bounds.bottom() + 1 - lw / 2));
    if (!m_containerView)
        return;
    const QList<BaseContainerContentView*> panels = m_containerView->allContentViews();
    const int n = int(panels.size());
    const int tw = tabWidth();
    if (n == 0 || tw <= 0)
        return;
    const qreal h = bounds.height();
    painter.setPen(QPen(appearance->listViewsSeparatorColor(), lw));
    for (int i = 0; i < n - 1; ++i) {
        // Half a line width centres the pen on its pixel: 33 px tabs at ratio 1 give 33.5 and
        // 66.5.
        const qreal x = (i + 1) * tw + lw / 2;
        painter.drawLine(QPointF(x, 0), QPointF(x, h - lw));
    }
    // -1 when the front panel is not in the list; then no tab is highlighted and no title takes
    // the selection colour.
    const int front = int(panels.indexOf(m_containerView->currentFrontContentView()));
    if (front >= 0) {
        // One line wider than the tab, to cover the separator drawn before it.
        QRectF selection(front * tw, 0, tw + lw, h - lw);
        if (front == n - 1)
            selection.setRight(bounds.right() + 1);
        appearance->drawSelectionGradientInRect(&painter, selection, 0.8, active);
    }
    QFont font = painter.font();
    font.setPointSizeF(12);
    painter.setFont(font);
    for (int i = 0; i < n; ++i) {
        const QRectF textRect(i * tw + 2, 2, tw - 4, h - 4);
        painter.setPen(i == front ? appearance->labelColorOnSelection() : appearance->vibrantLabelColor());
        const QString title = painter.fontMetrics().elidedText(panels.at(i)->displayName(), Qt::ElideRight, int(textRect.width()));
        painter.drawText(textRect, Qt::AlignCenter, title);
    }
}
ContainerView* ContainerViewContentViewSelectionView::containerView() const { return m_containerView; }
