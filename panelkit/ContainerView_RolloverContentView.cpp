// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerView.h"

#include "core/support/ECLogging.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerViewRolloverTargetProvider.h"
#include "panelkit/ContainerViewRolloverTargetView.h"

#include <utility>

// Presents one panel at a time over the container's own panels and takes it away again.
// setCurrentRolloverContentView() checks the new panel, removes the present one and adds the new
// one, either inside the container's bounds or in a target view obtained from the observed window.
// A removed target moves to a list of those still ordering out, so the current pointers are free
// for the next panel. teardownRolloverContentView() ends both the listed targets and the current
// one at once.
BaseContainerContentView* ContainerView::currentRolloverContentView() const { return m_currentRolloverContentView; }
ContainerViewRolloverTargetView* ContainerView::currentRolloverTargetView() const
{
    return m_currentRolloverTargetView;
}

QList<ContainerViewRolloverTargetView*> ContainerView::currentlyOrderingOutRolloverTargetViews() const
{
    QList<ContainerViewRolloverTargetView*> targets;
    for (const QPointer<ContainerViewRolloverTargetView>& target : m_currentlyOrderingOutRolloverTargetViews) {
        if (target)
            targets.append(target);
    }
    return targets;
}

void ContainerView::setCurrentRolloverContentView(BaseContainerContentView* view)
{
    if (m_currentRolloverContentView == view)
        return;
    if (view) {
        // A panel another owner still holds (another container's, one of our regular panels,
        // one already sliding) or a torn-down one would end up with two owners.
        QString reason;
        if (m_tornDown)
            reason = QStringLiteral("the container is torn down");
        else if (view->isTornDown())
            reason = QStringLiteral("it is torn down");
        else if (view->containerView() != this)
            reason = QStringLiteral("it belongs to another container");
        else if (view->isPresentedAsRolloverContentView())
            reason = QStringLiteral("it is already presented as a roll-over panel");
        else if (m_allContentViews.contains(view))
            reason = QStringLiteral("it is one of the container's panels");
        // A refusal leaves the panel presented now untouched, since its removal only starts below.
        // Null skips these checks and simply removes what is there.
        if (!reason.isEmpty()) {
            ECLogging::logFromObject(
                this, ECLogging::TypeError,
                QStringLiteral("Refusing roll-over panel %1: %2").arg(view->displayName(), reason));
            return;
        }
    }
    removeRolloverContentView();
    if (view)
        addRolloverContentView(view);
}

void ContainerView::addRolloverContentView(BaseContainerContentView* view)
{
    if (!view)
        return;
    m_currentRolloverContentView = view;
    const QSize minimum = view->minimumSize();
    ContainerViewRolloverTargetView* target = nullptr;
    // Both sides have to fit: a 300 x 500 container and a panel with a minimum of 280 x 600 give
    // false because 500 is less than 600, so the observed window is asked for room if it is a
    // provider.
    const bool fits = width() >= minimum.width() && height() >= minimum.height();
    if (!fits) {
        if (auto* provider = dynamic_cast<ContainerViewRolloverTargetProvider*>(m_windowToObserve.data()))
            target = provider->rolloverTargetViewForContainerView(this, view);
    }
    if (!target) {
        // Fits, or nobody offers more room (a popover's container): shown in our own bounds.
        target = new ContainerViewRolloverTargetView(rectOfRolloverTargetView(), this, view, viewForSubViews());
        target->raise();
        target->show();
    }
    m_currentRolloverTargetView = target;
    target->orderInContentView();
}

void ContainerView::removeRolloverContentView()
{
    ContainerViewRolloverTargetView* target = m_currentRolloverTargetView;
    // From here on the panel hears nothing from the container.
    m_currentRolloverContentView = nullptr;
    m_currentRolloverTargetView = nullptr;
    if (!target)
        return;
    // Listed before the ordering out starts: teardown can still reach the target while it slides,
    // and a handler that runs immediately finds its entry to remove.
    m_currentlyOrderingOutRolloverTargetViews.append(target);
    QPointer<ContainerView> self(this);
    ContainerViewRolloverTargetView* done = target;
    // The container may be gone when this runs, hence the guarded self. The raw pointer is only
    // compared, never dereferenced, so it may outlive its target; entries whose target was deleted
    // are dropped in the same pass.
    target->orderOutContentViewAndRemoveSelfFromSuperViewWithCompletionHandler([self, done]() {
        if (!self)
            return;
        self->m_currentlyOrderingOutRolloverTargetViews.removeIf(
            [done](const QPointer<ContainerViewRolloverTargetView>& t) { return !t || t.data() == done; });
    });
}

void ContainerView::teardownRolloverContentView()
{
    // Emptied before the loop, which works on its own list: a completion handler that runs during
    // a teardown below edits the member and cannot disturb the iteration.
    const QList<QPointer<ContainerViewRolloverTargetView>> sliding
        = std::exchange(m_currentlyOrderingOutRolloverTargetViews, {});
    for (const QPointer<ContainerViewRolloverTargetView>& target : sliding) {
        if (!target)
            continue;
        if (BaseContainerContentView* panel = target->contentView(); panel && !panel->isTornDown())
            panel->teardown();
        // Tearing down the panel can delete the target as well, so the guarded pointer is checked
        // again.
        if (!target)
            continue;
        target->teardown();
        target->hide();
        target->deleteLater();
    }

    QPointer<ContainerViewRolloverTargetView> target = m_currentRolloverTargetView;
    QPointer<BaseContainerContentView> panel = m_currentRolloverContentView;
    m_currentRolloverTargetView = nullptr;
    m_currentRolloverContentView = nullptr;
    if (target)
        target->finishOrderingIn();
    // The panel gets its will-remove call, then did-remove, then teardown. Each may delete it, so
    // the pointer is checked between the steps; one already torn down gets none of them.
    if (panel && !panel->isTornDown()) {
        panel->willRemoveAsFrontView();
        if (panel)
            panel->didRemoveAsFrontView();
        if (panel && !panel->isTornDown())
            panel->teardown();
    }
    if (target) {
        target->teardown();
        target->hide();
        target->deleteLater();
    } else if (panel) {
        // Only a panel left without a target is deleted directly; otherwise just the target is
        // scheduled for deletion here.
        panel->hide();
        panel->deleteLater();
    }
}

void ContainerView::raiseRolloverTargetView()
{
    // raise() only reorders siblings, so a target that sits under another parent, as a provider's
    // may, is left alone.
    if (m_currentRolloverTargetView && m_currentRolloverTargetView->parentWidget() == viewForSubViews())
        m_currentRolloverTargetView->raise();
}
