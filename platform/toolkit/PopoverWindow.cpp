// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/PopoverWindow.h"

#include "platform/toolkit/Popover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

std::function<bool()>& compositingProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// The X11 convention: a compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11ScreenHasCompositingManager()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen number is the part after the dot in DISPLAY (":1.0"); 0 without one.
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot >= 0)
        screen = display.mid(dot + 1).toInt();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atomReply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = atomReply ? atomReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(atomReply);
    if (atom == XCB_ATOM_NONE)
        return false; // nobody ever asked for the selection
    xcb_get_selection_owner_reply_t* ownerReply
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr);
    const bool owned = ownerReply && ownerReply->owner != XCB_NONE;
    free(ownerReply);
    return owned;
}

} // namespace

bool PopoverWindow::windowSystemComposites()
{
    if (const std::function<bool()>& probe = compositingProbe())
        return probe();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11ScreenHasCompositingManager();
    // Wayland always composites; off-screen and other back ends draw into their own images.
    return true;
}

void PopoverWindow::setCompositingProbe(std::function<bool()> probe) { compositingProbe() = std::move(probe); }

PopoverWindow::PopoverWindow(Popover* popover, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , m_popover(popover)
{
    // Decided before the native window exists: its visual depends on it.
    setAttribute(Qt::WA_TranslucentBackground, windowSystemComposites());
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The look of the window it belongs to (the application's dark or light palette is set
    // on its windows), also when that changes while the popover is open.
    setAttribute(Qt::WA_WindowPropagation);
}

void PopoverWindow::setPlacement(const QRect& geometry, int edge, const QPoint& tip)
{
    m_edge = edge;
    setGeometry(geometry);
    m_tip = tip - geometry.topLeft();
    updateShape();
    update();
}

void PopoverWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

QPolygonF PopoverWindow::arrowPolygon(const QRectF& body) const
{
    const double half = Popover::ArrowHalfWidth;
    QPolygonF arrow;
    if (m_edge == Popover::MinYEdge || m_edge == Popover::MaxYEdge) {
        const double x = qBound(body.left() + 8 + half, double(m_tip.x()), body.right() - 8 - half);
        const double baseY = m_edge == Popover::MinYEdge ? body.top() + 1 : body.bottom() - 1;
        const double tipY = m_edge == Popover::MinYEdge ? 0.5 : height() - 0.5;
        arrow << QPointF(x - half, baseY) << QPointF(x, tipY) << QPointF(x + half, baseY);
    } else {
        const double y = qBound(body.top() + 8 + half, double(m_tip.y()), body.bottom() - 8 - half);
        const double baseX = m_edge == Popover::MaxXEdge ? body.left() + 1 : body.right() - 1;
        const double tipX = m_edge == Popover::MaxXEdge ? 0.5 : width() - 0.5;
        arrow << QPointF(baseX, y - half) << QPointF(tipX, y) << QPointF(baseX, y + half);
    }
    return arrow;
}

void PopoverWindow::updateShape()
{
    if (testAttribute(Qt::WA_TranslucentBackground))
        return;
    QRegion shape(contentRect());
    shape += QRegion(arrowPolygon(QRectF(contentRect())).toPolygon());
    setMask(shape);
}

QRect PopoverWindow::contentRect() const
{
    QRect r = rect();
    switch (m_edge) {
    case Popover::MinXEdge: // popover left of the anchor: arrow on its right side
        return r.adjusted(0, 0, -Popover::ArrowLength, 0);
    case Popover::MaxXEdge:
        return r.adjusted(Popover::ArrowLength, 0, 0, 0);
    case Popover::MaxYEdge: // above the anchor: arrow at the bottom
        return r.adjusted(0, 0, 0, -Popover::ArrowLength);
    default:
        return r.adjusted(0, Popover::ArrowLength, 0, 0);
    }
}

QWidget* PopoverWindow::visibleChildDialog() const
{
    const auto dialogs = findChildren<QDialog*>();
    for (QDialog* dialog : dialogs) {
        // Not hidden rather than visible: a dialog being shown counts already.
        if (!dialog->isHidden())
            return dialog;
    }
    return nullptr;
}

bool PopoverWindow::hasVisibleChildDialog() const { return visibleChildDialog() != nullptr; }

const char* PopoverWindow::KeepsPopoversOpenProperty = "keepsPopoversOpen";

bool PopoverWindow::keepsPopoversOpen(const QWidget* widget)
{
    return widget && widget->window() && widget->window()->property(KeepsPopoversOpenProperty).toBool();
}

bool PopoverWindow::forwardToKeepingWindow(QMouseEvent* event)
{
    if (windowType() != Qt::Popup)
        return false;
    QWidget* target = m_forwardTarget;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (rect().contains(event->position().toPoint()))
            return false;
        target = QApplication::widgetAt(event->globalPosition().toPoint());
        if (!keepsPopoversOpen(target))
            return false;
        m_forwardTarget = target;
    }
    if (!target)
        return false;
    QMouseEvent forwarded(event->type(), target->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
    QApplication::sendEvent(target, &forwarded);
    if (event->type() == QEvent::MouseButtonRelease && !event->buttons())
        m_forwardTarget = nullptr;
    event->accept();
    return true;
}

bool PopoverWindow::forwardToChildDialog(QMouseEvent* event)
{
    if (forwardToKeepingWindow(event))
        return true;
    if (windowType() != Qt::Popup || rect().contains(event->position().toPoint()))
        return false;
    QWidget* dialog = visibleChildDialog();
    if (!dialog)
        return false;
    QWidget* target = QApplication::widgetAt(event->globalPosition().toPoint());
    if (target && (target == dialog || dialog->isAncestorOf(target))) {
        QMouseEvent forwarded(event->type(), target->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                              event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                              event->pointingDevice());
        QApplication::sendEvent(target, &forwarded);
    }
    // Never closes while its alert is open.
    event->accept();
    return true;
}

bool PopoverWindow::forwardToChildDialog(QKeyEvent* event)
{
    if (windowType() != Qt::Popup)
        return false;
    QWidget* dialog = visibleChildDialog();
    if (!dialog)
        return false;
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                        event->count());
    QApplication::sendEvent(target, &forwarded);
    return true;
}

void PopoverWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor border = palette().color(QPalette::WindowText);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // An opaque window shaped to its body and arrow: square corners, as a shape has no
        // soft edges; every pixel is drawn, so nothing shows black where the shape is missing.
        p.fillRect(rect(), palette().color(QPalette::Window));
        QPainterPath outline;
        outline.addRect(QRectF(contentRect()).adjusted(0.5, 0.5, -0.5, -0.5));
        QPainterPath arrowPath;
        arrowPath.addPolygon(arrowPolygon(QRectF(contentRect()).adjusted(0.5, 0.5, -0.5, -0.5)));
        arrowPath.closeSubpath();
        outline = outline.united(arrowPath);
        border.setAlphaF(0.35f);
        p.setPen(QPen(border, 1));
        p.drawPath(outline);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(contentRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    // The arrow's base sits on the body's edge, its tip on the anchor, clamped off the corners.
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrowPolygon(body));
    arrowPath.closeSubpath();
    path = path.united(arrowPath);

    p.fillPath(path, palette().color(QPalette::Window));
    border.setAlphaF(0.25);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

void PopoverWindow::closeEvent(QCloseEvent* event)
{
    // Showing a modal alert closes every popup; the popover that opened the alert stays.
    if (m_popover && m_popover->isShown() && windowType() == Qt::Popup && hasVisibleChildDialog()) {
        event->ignore();
        return;
    }
    // A window closed by the window system (or by Qt for a popup clicked outside) is a close of
    // the popover; a close the popover itself asked for is already under way.
    if (m_popover)
        m_popover->windowClosedByUser();
    event->accept();
}

void PopoverWindow::mousePressEvent(QMouseEvent* event)
{
    if (!forwardToChildDialog(event))
        QWidget::mousePressEvent(event);
}

void PopoverWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!forwardToChildDialog(event))
        QWidget::mouseReleaseEvent(event);
}

void PopoverWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!forwardToChildDialog(event))
        QWidget::mouseMoveEvent(event);
}

void PopoverWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!forwardToChildDialog(event))
        QWidget::mouseDoubleClickEvent(event);
}

void PopoverWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (!forwardToChildDialog(event))
        QWidget::keyReleaseEvent(event);
}

void PopoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (forwardToChildDialog(event))
        return;
    if (event->key() == Qt::Key_Escape && m_popover && m_popover->behavior() != Popover::ApplicationDefined) {
        m_popover->close();
        return;
    }
    QWidget::keyPressEvent(event);
}
