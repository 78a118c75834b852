// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class BaseContainerContentView;
class ContainerView;
class QPropertyAnimation;

/*
 * The area a roll-over panel slides into: either a child of its container above the regular
 * panels, or an area the container's window supplies. It owns the panel, keeps the panel's
 * frame on resize, and swallows clicks, drags and wheel turns so that nothing reaches the
 * views below it.
 *
 * orderInContentView slides the panel in from the right (didAddToContainerView,
 * willAddAsFrontView, didAddAsFrontView when the slide ends). The slide out starts after the
 * current event: willRemoveAsFrontView, the will-close callback, the slide, then the panel is
 * removed, gets didRemoveAsFrontView and teardown, and the target deletes itself. Slides take
 * animationDuration() ms; with 0 the hooks arrive in the same order at once.
 */
class ContainerViewRolloverTargetView : public QWidget {
    Q_OBJECT
public:
    ContainerViewRolloverTargetView(const QRect& frame, ContainerView* containerView,
                                    BaseContainerContentView* contentView, QWidget* parent = nullptr);
    ~ContainerViewRolloverTargetView() override;

    // 250 ms, or 0 while the interface animation preference is off.
    static int animationDuration();

    BaseContainerContentView* contentView() const;
    ContainerView* containerView() const;
    void setTargetViewWillCloseBlock(std::function<void()> block) { m_targetViewWillCloseBlock = std::move(block); }

    void orderInContentView();
    // Ends a running slide-in at once (didAddAsFrontView arrives now).
    void finishOrderingIn();
    void orderOutContentViewAndRemoveSelfFromSuperViewWithCompletionHandler(std::function<void()> completion);

    // Lets go of the container, the panel (deleted later) and the will-close callback.
    void teardown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void startOrderingOut();
    void didFinishOrderingOut();
    QRect outsideFrame() const;

    QPointer<BaseContainerContentView> m_contentView;
    QPointer<ContainerView> m_containerView;
    std::function<void()> m_targetViewWillCloseBlock;
    std::function<void()> m_orderOutCompletion;
    QPointer<QPropertyAnimation> m_animation;
    bool m_orderingIn = false;
    bool m_orderingOut = false;
    bool m_tornDown = false;
};
