// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Popover.h"

#include "platform/toolkit/PopoverWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabletEvent>
#include <QWidget>

Popover::Popover(QObject* parent)
    : QObject(parent)
{
}

Popover::~Popover()
{
    watchAnchor(false);
    if (m_window) {
        m_window->detachFromPopover();
        delete m_window.data(); // deletes the content with it
    }
    if (m_content && !m_content->parent())
        delete m_content;
}

void Popover::setBehavior(int behavior) { m_behavior = behavior; }

void Popover::setContentWidget(QWidget* widget)
{
    if (widget == m_content)
        return;
    if (m_content)
        delete m_content.data();
    m_content = widget;
    if (!widget)
        return;
    if (m_contentSize.isEmpty())
        m_contentSize = widget->size().isEmpty() ? widget->sizeHint() : widget->size();
    if (m_window) {
        widget->setParent(m_window);
        widget->setGeometry(m_window->contentRect());
        widget->show();
    }
}

QWidget* Popover::contentWidget() const { return m_content; }

void Popover::setContentSize(const QSize& size)
{
    m_contentSize = size;
    if (m_shown)
        reposition();
    else if (m_content)
        m_content->resize(size);
}

QWidget* Popover::window() const { return m_window; }

void Popover::ensureWindow()
{
    // Every behaviour gets a frameless tool window. A transient popover watches the
    // application's presses itself (see eventFilter) instead of being a popup: on X11 the
    // press that closes a popup never reaches the widget under it, so a second control
    // clicked while a popover is open would need a second click.
    const Qt::WindowFlags flags = Qt::WindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QWidget* owner = m_positioningView ? m_positioningView->window() : nullptr;
    if (!m_window) {
        m_window = new PopoverWindow(this, flags);
        // The anchor's window takes the popover window with it when it goes. By then the window
        // is only a QWidget being torn down: close() must not use it as ours.
        connect(m_window, &QObject::destroyed, this, [this] {
            m_window = nullptr;
            close();
        });
    }
    // Parented to the anchor's window, so that it counts as that window's popover.
    if (m_window->parentWidget() != owner || m_windowBehavior != m_behavior)
        m_window->setParent(owner, flags);
    m_windowBehavior = m_behavior;
    if (m_content && m_content->parentWidget() != m_window) {
        m_content->setParent(m_window);
        m_content->show();
    }
}

QRect Popover::placement(const QRect& anchor, const QSize& contentSize, int preferredEdge, const QRect& screenArea,
                         int* edge)
{
    const bool horizontal = preferredEdge == MinXEdge || preferredEdge == MaxXEdge;
    QSize size = horizontal ? QSize(contentSize.width() + ArrowLength, contentSize.height())
                            : QSize(contentSize.width(), contentSize.height() + ArrowLength);
    // Larger than the screen, it is cut to the screen: the content is laid out smaller.
    if (!screenArea.isEmpty())
        size = size.boundedTo(screenArea.size());
    auto originFor = [&](int e) {
        const QPoint c(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
        switch (e) {
        case MinXEdge:
            return QPoint(anchor.x() - size.width(), c.y() - size.height() / 2);
        case MaxXEdge:
            return QPoint(anchor.x() + anchor.width(), c.y() - size.height() / 2);
        case MaxYEdge:
            return QPoint(c.x() - size.width() / 2, anchor.y() - size.height());
        default:
            return QPoint(c.x() - size.width() / 2, anchor.y() + anchor.height());
        }
    };
    // Room on the screen beyond the anchor's side facing edge e.
    auto roomFor = [&](int e) {
        switch (e) {
        case MinXEdge:
            return anchor.x() - screenArea.left();
        case MaxXEdge:
            return screenArea.x() + screenArea.width() - (anchor.x() + anchor.width());
        case MaxYEdge:
            return anchor.y() - screenArea.top();
        default:
            return screenArea.y() + screenArea.height() - (anchor.y() + anchor.height());
        }
    };
    auto extentFor = [&](int e) { return e == MinXEdge || e == MaxXEdge ? size.width() : size.height(); };
    int used = (preferredEdge >= MinXEdge && preferredEdge <= MaxYEdge) ? preferredEdge : MinYEdge;
    if (!screenArea.isEmpty() && roomFor(used) < extentFor(used)) {
        // The opposite side when it has room, or at least more room than the preferred one.
        const int opposite = (used + 2) % 4;
        if (roomFor(opposite) >= extentFor(opposite) || roomFor(opposite) > roomFor(used))
            used = opposite;
    }
    QPoint origin = originFor(used);
    // Kept on the screen on both axes: along the anchor's side it slides, across it a popover
    // with room on neither side overlaps the anchor rather than leaving the screen.
    if (!screenArea.isEmpty()) {
        origin.setX(qBound(screenArea.left(), origin.x(), screenArea.x() + screenArea.width() - size.width()));
        origin.setY(qBound(screenArea.top(), origin.y(), screenArea.y() + screenArea.height() - size.height()));
    }
    if (edge)
        *edge = used;
    return QRect(origin, size);
}

QPoint Popover::arrowTip(const QRect& anchor, int edge)
{
    QPoint tip(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2);
    switch (edge) {
    case MinXEdge:
        tip.setX(anchor.x());
        break;
    case MaxXEdge:
        tip.setX(anchor.x() + anchor.width());
        break;
    case MaxYEdge:
        tip.setY(anchor.y());
        break;
    default:
        tip.setY(anchor.y() + anchor.height());
        break;
    }
    return tip;
}

void Popover::reposition()
{
    if (!m_window || !m_positioningView)
        return;
    const QRect anchor(m_positioningView->mapToGlobal(m_positioningRect.topLeft()), m_positioningRect.size());
    QSize size = m_contentSize;
    if (size.isEmpty() && m_content)
        size = m_content->sizeHint();
    // The screen the anchor is on: a window across two screens belongs to one of them, and its
    // area would let the popover run off the other.
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = m_positioningView->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    int edge = m_preferredEdge;
    const QRect geometry = placement(anchor, size.expandedTo(QSize(0, 0)), m_preferredEdge, area, &edge);
    m_shownEdge = edge;
    m_window->setPlacement(geometry, edge, arrowTip(anchor, edge));
    if (m_content)
        m_content->setGeometry(m_window->contentRect());
}

void Popover::showRelativeToRect(const QRect& rect, QWidget* positioningView, int preferredEdge)
{
    if (m_shown || !positioningView)
        return;
    m_positioningView = positioningView;
    m_positioningRect = rect;
    m_preferredEdge = preferredEdge;
    ensureWindow();
    emit willShow();
    m_shown = true;
    reposition();
    m_window->show();
    m_window->raise();
    watchAnchor(true);
    if (m_behavior == Transient) {
        // Keys go to the popover as they went to a popup.
        m_window->activateWindow();
        qApp->installEventFilter(this);
    }
    emit didShow();
}

void Popover::setPositioningRect(const QRect& rect)
{
    m_positioningRect = rect;
    if (m_shown)
        reposition();
}

void Popover::close()
{
    if (!m_shown || m_closing)
        return;
    m_closing = true;
    emit willClose();
    qApp->removeEventFilter(this);
    watchAnchor(false);
    if (m_window) {
        // Keys go back to the window the popover belongs to, as they did before it opened.
        QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
        const bool wasActive = m_window->isActiveWindow();
        m_window->hide();
        if (wasActive && owner && owner->isVisible())
            owner->activateWindow();
    }
    m_shown = false;
    m_closing = false;
    emit didClose();
}

void Popover::windowClosedByUser() { close(); }

void Popover::watchAnchor(bool watch)
{
    for (const QPointer<QWidget>& w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    disconnect(m_viewDestroyed);
    if (!watch || !m_positioningView)
        return;
    // The anchor moves on screen when the view or any widget above it moves.
    for (QWidget* w = m_positioningView; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    m_viewDestroyed = connect(m_positioningView, &QObject::destroyed, this, [this] { close(); });
}

bool Popover::isInsidePopover(const QWidget* widget, const QPoint& globalPosition) const
{
    if (!m_window || !widget)
        return false;
    // Windows the popover opened (its alerts, a combo box's list) count as the popover.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == m_window)
            return widget->window() != m_window || m_window->frameGeometry().contains(globalPosition);
    }
    return false;
}

bool Popover::isOnAnchor(const QWidget* widget, const QPoint& globalPosition) const
{
    if (!m_positioningView)
        return false;
    bool inView = false;
    for (const QWidget* w = widget; w && !inView; w = w->isWindow() ? nullptr : w->parentWidget())
        inView = w == m_positioningView;
    // The rectangle pointed at, with a little room: controls often point at their inset
    // middle, while a large view (the canvas) points at a small part of itself.
    constexpr int slack = 8;
    return inView
        && m_positioningRect.adjusted(-slack, -slack, slack, slack)
               .contains(m_positioningView->mapFromGlobal(globalPosition));
}

bool Popover::handleApplicationEvent(QObject* watched, QEvent* event)
{
    if (!m_shown || m_behavior != Transient || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TabletPress) {
        // A menu or list opened inside the popover takes its own presses.
        if (QApplication::activePopupWidget())
            return false;
        const QPoint global = type == QEvent::TabletPress
            ? static_cast<QTabletEvent*>(event)->globalPosition().toPoint()
            : static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (isInsidePopover(target, global) || PopoverWindow::keepsPopoversOpen(target))
            return false;
        // While its alert is open the popover stays, as the alert needs it.
        if (auto* window = static_cast<PopoverWindow*>(m_window.data()); window && window->hasVisibleChildDialog())
            return false;
        // The control that opened it decides itself (a second click closes it there); were
        // it closed first, the control would open it again at once.
        if (isOnAnchor(target, global))
            return false;
        // Any other press closes it and goes on to its target.
        close();
        return false;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* window = static_cast<PopoverWindow*>(m_window.data());
        if (QApplication::activePopupWidget() || QApplication::activeModalWidget()
            || (window && window->hasVisibleChildDialog()))
            return false;
        close();
        return true;
    }
    return false;
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    if (handleApplicationEvent(watched, event))
        return true;
    if (m_shown && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()) {
        // Only the anchor's widgets matter; the application's filter sees every widget's moves.
        for (const QPointer<QWidget>& w : std::as_const(m_watched)) {
            if (w == watched) {
                reposition();
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
