// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonBar.h"

#include "controls/ButtonBarItemView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QPainter>
#include <QSet>
#include <QTimer>

#include <algorithm>

// Keeps a row of button views in step with a list of items. Item changes go through rebuild, which
// starts a single-shot timer or acts at once; delayedRebuild then reuses or creates views by
// identifier, numbers them in item order, drops the rest and has alignViews place them. A resize
// only repeats the placing, and window or tint changes only repaint. The destructor also runs
// teardown, so m_tornDown stops a second pass as well as a late rebuild.
ButtonBar::ButtonBar(QWidget* parent)
    : QWidget(parent)
    , m_rebuildTimer(new QTimer(this))
{
    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(RebuildDelayMs);
    connect(m_rebuildTimer, &QTimer::timeout, this, &ButtonBar::delayedRebuild);
    WindowActivityTracker& tracker = WindowActivityTracker::shared();
    // The tracker is shared between windows, so the connections are kept for teardown to cut while
    // the bar still exists.
    m_windowConnections << connect(&tracker, &WindowActivityTracker::windowDidBecomeMain, this,
                                   &ButtonBar::windowDidChangeMain)
                        << connect(&tracker, &WindowActivityTracker::windowDidResignMain, this,
                                   &ButtonBar::windowDidChangeMain);
    // The callback captures this and walks the view map; the token is held so that teardown can
    // end the observation before the map is emptied.
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) {
            for (ButtonBarItemView* view : std::as_const(m_viewsByIdentifier))
                view->update();
            update();
        },
        this);
}

ButtonBar::~ButtonBar() { teardown(); }

void ButtonBar::addItem(const ButtonBarItemPtr& item)
{
    if (!item || m_items.contains(item))
        return;
    m_items.append(item);
    rebuild(true);
}

void ButtonBar::removeItem(const ButtonBarItemPtr& item)
{
    if (!m_items.removeAll(item))
        return;
    rebuild(true);
}

void ButtonBar::setItems(const QList<ButtonBarItemPtr>& items, bool andDelayRebuild)
{
    // Items compare by pointer, so a list holding the same objects counts as equal even if their
    // titles or icons changed; call rebuild for those.
    if (m_tornDown || items == m_items)
        return;
    m_items = items;
    rebuild(andDelayRebuild);
}

void ButtonBar::rebuild(bool delay)
{
    // Restarts the wait: changes at 0 ms and 6 ms give one rebuild at about 16 ms. An undelayed
    // rebuild also cancels the pending one here.
    m_rebuildTimer->stop();
    if (delay)
        m_rebuildTimer->start();
    else
        delayedRebuild();
}

bool ButtonBar::isRebuildPending() const { return m_rebuildTimer->isActive(); }

void ButtonBar::delayedRebuild()
{
    if (m_tornDown)
        return;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The hash has no order of its own, so the list index is stored in the view for alignViews
        // to sort by. Two items with one identifier share a view, and the later index wins: at 0
        // and 3 it ends up with 3.
        if (ButtonBarItemView* view = findOrCreateViewForItem(m_items.at(i)))
            view->setOrder(i);
    }
    removeViewsForItemsNotContainedInItems(m_items);
    alignViews();
}

ButtonBarItemView* ButtonBar::findViewForItem(const ButtonBarItem* item) const
{
    return item ? m_viewsByIdentifier.value(item->identifier()) : nullptr;
}

ButtonBarItemView* ButtonBar::findOrCreateViewForItem(const ButtonBarItemPtr& item)
{
    if (!item)
        return nullptr;
    if (ButtonBarItemView* existing = findViewForItem(item.data()))
        return existing;
    auto* view = new ButtonBarItemView(item, this);
    ++m_createdViewCount;
    m_viewsByIdentifier.insert(item->identifier(), view);
    // A child made after its parent was shown stays hidden until it is shown explicitly.
    view->show();
    return view;
}

void ButtonBar::removeView(ButtonBarItemView* view)
{
    if (!view)
        return;
    // Looks for the view itself, so no key is needed; the loop must end right after the erase,
    // which invalidates the iterator.
    for (auto it = m_viewsByIdentifier.begin(); it != m_viewsByIdentifier.end(); ++it) {
        if (it.value() == view) {
            m_viewsByIdentifier.erase(it);
            break;
        }
    }
    view->teardown();
    view->hide();
    // Deletion waits for the event loop, because the removal may have been started by this
    // button's own mouse action, whose handler is still running.
    view->deleteLater();
}

void ButtonBar::removeViewsForItems(const QList<ButtonBarItemPtr>& items)
{
    for (const ButtonBarItemPtr& item : items)
        removeView(findViewForItem(item.data()));
}

void ButtonBar::removeViewsForItemsNotContainedInItems(const QList<ButtonBarItemPtr>& items)
{
    QSet<QString> identifiers;
    for (const ButtonBarItemPtr& item : items)
        identifiers.insert(item->identifier());
    // Works on a copy of the keys, since removeView erases from the map during the loop.
    const QStringList keys = m_viewsByIdentifier.keys();
    for (const QString& key : keys) {
        if (!identifiers.contains(key))
            removeView(m_viewsByIdentifier.value(key));
    }
}

void ButtonBar::alignViews()
{
    const int W = width();
    const int H = height();
    const int h = int(H - m_topSideSpacing - m_bottomSideSpacing);
    const int y = int(m_bottomSideSpacing); // the frame sits topSideSpacing above the bottom edge
    const int spacing = int(m_interButtonSpacing);

    QList<ButtonBarItemView*> views = m_viewsByIdentifier.values();
    std::stable_sort(views.begin(), views.end(),
                     [](ButtonBarItemView* a, ButtonBarItemView* b) { return a->order() < b->order(); });
    QList<ButtonBarItemView*> left, centre, right;
    for (ButtonBarItemView* view : views) {
        const int alignment = view->item() ? view->item()->alignment() : -1;
        if (alignment == 0)
            left << view;
        else if (alignment == 1)
            centre << view;
        else if (alignment == 2)
            right << view;
        else
            view->hide(); // not laid out
    }

    // Widths are first measured with titles. Without this reset a bar that had once condensed
    // would measure short and never judge its full width again.
    for (ButtonBarItemView* view : views)
        view->setShouldShowCondensed(false);
    // The left and right sums include a spacing after the last button, which keeps the centre
    // group away: margin 8, widths 40 and 60 and spacing 12 give 8 + 52 + 72 = 132.
    int L = int(m_leftSideSpacing);
    for (ButtonBarItemView* view : std::as_const(left))
        L = L + int(view->requiredWidthForHeight(h)) + spacing;
    int R = int(m_rightSideSpacing);
    for (ButtonBarItemView* view : std::as_const(right))
        R = R + int(view->requiredWidthForHeight(h)) + spacing;
    // The centre group counts spacing only between its buttons, as its outer gaps are already in L
    // and R.
    int M = 0;
    for (qsizetype i = 0; i < centre.size(); ++i)
        M += int(centre.at(i)->requiredWidthForHeight(h)) + (i > 0 ? spacing : 0);

    // One decision for the whole bar: with W = 300, L = 132, R = 100 and M = 80 the sum is 312, so
    // the titles give way on both sides and in the centre.
    const bool condensed = (L + R + M) > W;
    for (ButtonBarItemView* view : views)
        view->setShouldShowCondensed(condensed);
    // Sides that overlap even condensed would cut each other's controls: the innermost of the
    // right side, then of the left, are hidden until the rest fits (a narrow window's bar).
    const auto sideWidth = [&](const QList<ButtonBarItemView*>& side, double margin) {
        int width = int(margin);
        for (ButtonBarItemView* view : side)
            width += int(view->requiredWidthForHeight(h)) + spacing;
        return width;
    };
    // The right list runs from the outer edge inwards, so its last entry is the innermost. The
    // right side may be emptied altogether, while the left keeps its first button however narrow
    // the bar is.
    while (!right.isEmpty() && sideWidth(left, m_leftSideSpacing) + sideWidth(right, m_rightSideSpacing) > W)
        right.takeLast()->hide();
    while (left.size() > 1 && sideWidth(left, m_leftSideSpacing) + sideWidth(right, m_rightSideSpacing) > W)
        left.takeLast()->hide();

    int x = int(m_leftSideSpacing);
    for (ButtonBarItemView* view : std::as_const(left)) {
        const int w = int(view->requiredWidthForHeight(h));
        view->setGeometry(x, y, w, h);
        view->alignContent();
        view->show();
        x = x + w + spacing;
    }
    // On this side x is the distance from the right edge, so the first item lands outermost: W =
    // 300, x = 8 and w = 40 put it at 252.
    x = int(m_rightSideSpacing);
    for (ButtonBarItemView* view : std::as_const(right)) {
        const int w = int(view->requiredWidthForHeight(h));
        view->setGeometry(W - x - w, y, w, h);
        view->alignContent();
        view->show();
        x = x + w + spacing;
    }
    // Centred in the bar if that clears both sides, otherwise in the gap between them. With W =
    // 400, R = 100 and M = 80 the start is 160, which suits L = 132; with L = 180 it becomes 180 +
    // 60 - 40 = 200.
    int start = int(W / 2.0 - M / 2);
    if (start < L || W - R < start + M)
        start = int(L + (W - L - R) / 2.0 - M / 2);
    // A group wider than the gap would start inside the left side, so it is pushed right to L and
    // its trailing buttons are the ones to drop out.
    x = qMax(start, L);
    for (ButtonBarItemView* view : std::as_const(centre)) {
        const int w = int(view->requiredWidthForHeight(h));
        view->setGeometry(x, y, w, h);
        view->alignContent();
        // One that does not fit is hidden and takes no room, so a later, narrower one may fit.
        const bool fits = W - R > x + w;
        view->setVisible(fits);
        if (fits)
            x = x + w + spacing;
    }
}

void ButtonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    alignViews();
}

void ButtonBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    update();
}

void ButtonBar::windowDidChangeMain(QWidget* window)
{
    // The tracker reports changes for other windows too; only the one holding this bar matters.
    if (!window || documentWindowOf(this) != window)
        return;
    for (ButtonBarItemView* view : std::as_const(m_viewsByIdentifier))
        view->update();
    if (m_backgroundMode != 0)
        update();
}

void ButtonBar::paintEvent(QPaintEvent*)
{
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    QPainter p(this);
    const QRectF bounds = rect();
    switch (m_backgroundMode) {
    case 1:
        p.fillRect(bounds, appearance->opaqueBackgroundColor());
        break;
    case 2:
        p.fillRect(bounds, appearance->opaqueBackgroundColorForControls(active));
        break;
    case 3:
        appearance->drawOpaqueHeaderGradientInRect(&p, bounds, active);
        break;
    default:
        break;
    }
    // Separators are filled after the background, which would otherwise cover them.
    const QColor separator = appearance->secondLevelBackgroundSeparatorColor(active);
    // One-pixel rows along the edges.
    if (m_drawsBottomSeparator)
        p.fillRect(QRectF(0, height() - 1, width(), 1), separator);
    if (m_drawsTopSeparator)
        p.fillRect(QRectF(0, 0, width(), 1), separator);
}

void ButtonBar::teardown()
{
    if (m_tornDown)
        return;
    // Set before the rest so that a rebuild triggered meanwhile returns at once.
    m_tornDown = true;
    m_tintObservation.release();
    for (const QMetaObject::Connection& connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    m_rebuildTimer->stop();
    // The map is emptied before the views are dismantled, so no lookup can return one that is
    // going away.
    const QList<ButtonBarItemView*> views = m_viewsByIdentifier.values();
    m_viewsByIdentifier.clear();
    // Views go before items: a view hands its custom view back only while the item is not torn
    // down, and the item's own teardown below then deletes that unparented widget.
    for (ButtonBarItemView* view : views) {
        view->teardown();
        view->deleteLater();
    }
    for (const ButtonBarItemPtr& item : std::as_const(m_items))
        item->teardown();
    m_items.clear();
}
