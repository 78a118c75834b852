// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerViewRolloverTargetView.h"

#include "core/support/ECPreferenceController.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerView.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <utility>

namespace {
constexpr int SlideDurationMs = 250;
}

// Marks the panel as a roll-over panel at once, but neither parents nor shows it; that waits for
// orderInContentView. Panel and container are held by guarded pointers, so either may be deleted
// first.
ContainerViewRolloverTargetView::ContainerViewRolloverTargetView(const QRect& frame, ContainerView* containerView,
                                                                 BaseContainerContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
    , m_containerView(containerView)
{
    setObjectName(QStringLiteral("ContainerViewRolloverTargetView"));
    // Events a child ignores would otherwise go on to the container and the panels under it.
    setAttribute(Qt::WA_NoMousePropagation);
    setGeometry(frame);
    if (contentView)
        contentView->setIsPresentedAsRolloverContentView(true);
}

ContainerViewRolloverTargetView::~ContainerViewRolloverTargetView() { teardown(); }

// Read afresh for each slide, so a changed preference applies from the next slide on. Callers take
// 0 to mean that they must call the finishing step themselves, as no animation will signal it.
int ContainerViewRolloverTargetView::animationDuration()
{
    return ECPreferenceController::animateGUI() ? SlideDurationMs : 0;
}

BaseContainerContentView* ContainerViewRolloverTargetView::contentView() const { return m_contentView; }
ContainerView* ContainerViewRolloverTargetView::containerView() const { return m_containerView; }

// The target's own size, moved right by its full width: for a 300 wide target the panel starts at
// x = 300, where it is clipped and unseen.
QRect ContainerViewRolloverTargetView::outsideFrame() const
{
    const QRect bounds = rect();
    return QRect(bounds.x() + bounds.width(), bounds.y(), bounds.width(), bounds.height());
}

// Does nothing without a panel, after teardown, or once a slide out has been requested, so a panel
// on its way out cannot be brought back.
void ContainerViewRolloverTargetView::orderInContentView()
{
    BaseContainerContentView* panel = m_contentView;
    if (!panel || m_tornDown || m_orderingOut)
        return;
    // The panel's hooks may delete or tear down this target. The guard is tested before any member
    // is read again, and the raw panel pointer is used on only while m_contentView is still set.
    QPointer<ContainerViewRolloverTargetView> self(this);
    panel->setGeometry(outsideFrame());
    panel->didAddToContainerView();
    if (!self || m_tornDown || !m_contentView)
        return;
    panel->willAddAsFrontView();
    if (!self || m_tornDown || !m_contentView)
        return;
    panel->setParent(this);
    // Changing a widget's parent hides it, so it has to be shown again.
    panel->show();
    // Must be set before either way of finishing, because finishOrderingIn returns at once without
    // it.
    m_orderingIn = true;

    const int duration = animationDuration();
    if (duration <= 0) {
        finishOrderingIn();
        return;
    }
    auto* animation = new QPropertyAnimation(panel, "geometry", this);
    animation->setDuration(duration);
    animation->setStartValue(outsideFrame());
    animation->setEndValue(rect());
    connect(animation, &QPropertyAnimation::finished, this, &ContainerViewRolloverTargetView::finishOrderingIn);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Reached when the slide ends, directly when there is no animation, or early from
// startOrderingOut. Clearing m_orderingIn first lets just one of them send didAddAsFrontView.
void ContainerViewRolloverTargetView::finishOrderingIn()
{
    if (!m_orderingIn)
        return;
    m_orderingIn = false;
    if (QPropertyAnimation* animation = m_animation) {
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
    }
    if (BaseContainerContentView* panel = m_contentView) {
        // A slide stopped early leaves the panel part of the way in, so it is put in its final
        // place here.
        panel->setGeometry(rect());
        // Comes last because the hook may delete this target; no member is touched after it.
        panel->didAddAsFrontView();
    }
}

// A second request is dropped together with its completion. The first completion runs after the
// panel is gone, but not if teardown comes before that, since teardown clears it.
void ContainerViewRolloverTargetView::orderOutContentViewAndRemoveSelfFromSuperViewWithCompletionHandler(
    std::function<void()> completion)
{
    if (m_orderingOut || m_tornDown)
        return;
    m_orderingOut = true;
    m_orderOutCompletion = std::move(completion);
    // After the current event: the caller may be inside one of the panel's own hooks.
    QMetaObject::invokeMethod(this, &ContainerViewRolloverTargetView::startOrderingOut, Qt::QueuedConnection);
}

void ContainerViewRolloverTargetView::startOrderingOut()
{
    if (m_tornDown)
        return;
    QPointer<ContainerViewRolloverTargetView> self(this);
    // A panel still sliding in has its add finished first, so its hooks stay paired.
    finishOrderingIn();
    if (!self || m_tornDown)
        return;
    if (BaseContainerContentView* panel = m_contentView)
        panel->willRemoveAsFrontView();
    if (!self || m_tornDown)
        return;
    // Moving the callback out of the member makes it run once and keeps it alive while it runs,
    // even if it tears this target down and so clears the member.
    if (std::function<void()> block = std::exchange(m_targetViewWillCloseBlock, nullptr))
        block();
    if (!self || m_tornDown)
        return;

    const int duration = animationDuration();
    BaseContainerContentView* panel = m_contentView;
    // Without a panel there is nothing to slide, but the completion and the removal of the target
    // still have to happen.
    if (duration <= 0 || !panel) {
        didFinishOrderingOut();
        return;
    }
    auto* animation = new QPropertyAnimation(panel, "geometry", this);
    animation->setDuration(duration);
    animation->setStartValue(panel->geometry());
    animation->setEndValue(outsideFrame());
    connect(animation, &QPropertyAnimation::finished, this, &ContainerViewRolloverTargetView::didFinishOrderingOut);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Last step of the slide out. It ends by deleting the target later, so the target must not be used
// after the completion has run.
void ContainerViewRolloverTargetView::didFinishOrderingOut()
{
    if (m_tornDown)
        return;
    m_animation = nullptr;
    QPointer<ContainerViewRolloverTargetView> self(this);
    if (BaseContainerContentView* panel = m_contentView) {
        // Cleared before the hooks, so that a teardown started from one of them does not handle
        // the panel a second time.
        m_contentView = nullptr;
        panel->hide();
        panel->setParent(nullptr);
        panel->didRemoveAsFrontView();
        if (!panel->isTornDown())
            panel->teardown();
        panel->deleteLater();
    }
    if (!self || m_tornDown)
        return;
    hide();
    if (std::function<void()> completion = std::exchange(m_orderOutCompletion, nullptr))
        completion();
    // Tests only for deletion, not for m_tornDown: if the completion tore the target down, it
    // still has to be deleted here, and the repeated teardown returns at once.
    if (!self)
        return;
    teardown();
    deleteLater();
}

// Ends things abruptly: a running slide stops where it is, and neither the remaining front-view
// hooks nor the stored callbacks are called. The target itself is not deleted here.
void ContainerViewRolloverTargetView::teardown()
{
    if (m_tornDown)
        return;
    // Set first, so that a call coming back in from the panel's own teardown returns at once.
    m_tornDown = true;
    m_orderingIn = false;
    if (QPropertyAnimation* animation = m_animation) {
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
    }
    m_containerView = nullptr;
    m_targetViewWillCloseBlock = nullptr;
    m_orderOutCompletion = nullptr;
    if (BaseContainerContentView* panel = m_contentView) {
        m_contentView = nullptr;
        // Normally the container has torn it down already; a target deleted with its window has not.
        if (!panel->isTornDown())
            panel->teardown();
        // Deletion waits for the event loop, so the panel is hidden now to vanish without delay.
        panel->hide();
        panel->deleteLater();
    }
}

void ContainerViewRolloverTargetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A running slide is redirected instead of the panel being moved, as its next step would
    // overwrite the frame. If the target grows from 300 to 400 wide, a slide in now ends at 400
    // wide and a slide out at x = 400.
    if (m_animation) {
        m_animation->setEndValue(m_orderingOut ? outsideFrame() : rect());
        return;
    }
    if (m_contentView && !m_orderingIn)
        m_contentView->setGeometry(rect());
}

// These handlers take the events that the panel ignores and those that land on the area it does
// not cover while sliding.
void ContainerViewRolloverTargetView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ContainerViewRolloverTargetView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ContainerViewRolloverTargetView::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void ContainerViewRolloverTargetView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void ContainerViewRolloverTargetView::wheelEvent(QWheelEvent* event) { event->accept(); }
