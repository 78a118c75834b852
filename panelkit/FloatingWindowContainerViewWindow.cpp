// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/FloatingWindowContainerViewWindow.h"

#include "core/support/ECAppearanceHelper.h"
#include "panelkit/FloatingWindowContainerView.h"

#include <QVBoxLayout>

FloatingWindowContainerViewWindow::FloatingWindowContainerViewWindow(FloatingWindowContainerView* containerView,
                                                                     QWidget* documentWindow)
    : QWidget(documentWindow, Qt::Tool)
    , m_containerView(containerView)
{
    setObjectName(QStringLiteral("FloatingWindowContainerViewWindow"));
    // Closing only hides it: it comes back when its document window is main again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Showing it with its document window must not take the activation from that window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (containerView) {
        resize(containerView->size());
        layout->addWidget(containerView);
    }
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    appearanceChanged();
}

FloatingWindowContainerViewWindow::~FloatingWindowContainerViewWindow()
{
    // The container is one of our children and outlives this body: it must not reach back.
    if (m_containerView && m_containerView->m_window == this)
        m_containerView->m_window = nullptr;
    teardown();
}

FloatingWindowContainerView* FloatingWindowContainerViewWindow::containerView() const { return m_containerView; }

void FloatingWindowContainerViewWindow::appearanceChanged()
{
    setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
}

void FloatingWindowContainerViewWindow::teardown()
{
    m_tintObservation.release();
    m_containerView = nullptr;
}

void FloatingWindowContainerViewWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_containerView)
        m_containerView->savePositionIfPossible();
}

void FloatingWindowContainerViewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_containerView)
        m_containerView->savePositionIfPossible();
}
