// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBarStrip.h"

#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QHBoxLayout>

TouchBarStrip::TouchBarStrip(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setSpacing(6);
}

TouchBarStrip::~TouchBarStrip()
{
    // The items own their views; hand them back before the strip's children go.
    releaseViews();
}

namespace {
TouchBar* providedTouchBar(QWidget* widget)
{
    const QVariant provided = widget->property("touchBar");
    return provided.isValid() ? qobject_cast<TouchBar*>(provided.value<QObject*>()) : nullptr;
}
} // namespace

TouchBar* TouchBarStrip::touchBarForWidget(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (TouchBar* bar = providedTouchBar(w))
            return bar;
        // A sheet or dialog shows its own bar or none: the bar of the window it blocks
        // would act on that window behind the user's back.
        if (w->property("touchBar").isValid() || (w->isWindow() && w->windowModality() != Qt::NonModal))
            return nullptr;
        if (w->isWindow() && isSatelliteWindow(w)) {
            // A popover or panel without a bar of its own (a popover holding a colour picker)
            // offers the bar of what it shows before its owner's.
            for (QWidget* child : w->findChildren<QWidget*>()) {
                if (child->window() != w)
                    continue;
                if (TouchBar* bar = providedTouchBar(child))
                    return bar;
            }
        }
    }
    return nullptr;
}

void TouchBarStrip::setFollowsFocus(bool follows)
{
    if (follows == m_followsFocus)
        return;
    m_followsFocus = follows;
    disconnect(m_focusConnection);
    if (follows) {
        m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now->window() == window())
                return; // the strip's own window keeps what it shows
            setTouchBar(touchBarForWidget(now));
        });
        QWidget* focused = QApplication::focusWidget();
        if (!focused || focused->window() != window())
            setTouchBar(touchBarForWidget(focused));
    }
}

void TouchBarStrip::setTouchBar(TouchBar* touchBar)
{
    if (touchBar == m_touchBar)
        return;
    disconnect(m_identifiersConnection);
    m_touchBar = touchBar;
    if (touchBar)
        m_identifiersConnection = connect(touchBar, &TouchBar::itemIdentifiersChanged, this, &TouchBarStrip::rebuild);
    rebuild();
}

void TouchBarStrip::releaseViews()
{
    for (const QPointer<QWidget>& view : std::as_const(m_shownViews)) {
        if (view) {
            m_layout->removeWidget(view);
            view->hide();
            view->setParent(nullptr);
        }
    }
    m_shownViews.clear();
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
}

void TouchBarStrip::rebuild()
{
    releaseViews();
    if (!m_touchBar)
        return;
    for (const QString& identifier : m_touchBar->itemIdentifiers()) {
        if (identifier == TouchBar::FlexibleSpaceIdentifier) {
            m_layout->addStretch(1);
        } else if (identifier == TouchBar::FixedSpaceSmallIdentifier) {
            m_layout->addSpacing(8);
        } else if (identifier == TouchBar::FixedSpaceLargeIdentifier) {
            m_layout->addSpacing(24);
        } else if (TouchBarItem* item = m_touchBar->itemForIdentifier(identifier)) {
            if (QWidget* view = item->view()) {
                if (item->bezelColor().isValid())
                    view->setStyleSheet(
                        QStringLiteral("QToolButton { background-color: %1; }").arg(item->bezelColor().name()));
                if (view->sizeHint().isValid()) {
                    m_layout->addWidget(view);
                } else {
                    // A view that names no size of its own (the colour slides) takes the room
                    // left, and at least the size it was made with.
                    view->setMinimumSize(view->size());
                    m_layout->addWidget(view, 1);
                }
                view->show();
                m_shownViews.append(view);
            }
        }
    }
    m_layout->addStretch(0);
}
