// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/appkit/PopoverWindow.h"

#include "platform/appkit/Popover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// Draws a popover as a rounded body with an arrow and reports its closing to the Popover.
// setPlacement stores the edge and the arrow tip, from which contentRect derives the space left
// for the body and paintEvent the outline. A window of type Qt::Popup takes the input meant for
// other windows, so while one of its child dialogs is open, mouse events outside the window and
// all key events are handed to that dialog, and closing is refused.
PopoverWindow::PopoverWindow(Popover* popover, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , m_popover(popover)
{
    // Lets the corners and the strip beside the arrow show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing only hides the window, so the object stays usable until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void PopoverWindow::setPlacement(const QRect& geometry, int edge, const QPoint& tip)
{
    m_edge = edge;
    setGeometry(geometry);
    // Turns the tip into window coordinates: with the window at 100, 100 a tip at 150, 100 becomes
    // 50, 0.
    m_tip = tip - geometry.topLeft();
    update();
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
    // Covers MinYEdge, where the popover is below its anchor and the arrow on top, and any other
    // value.
    default:
        return r.adjusted(0, Popover::ArrowLength, 0, 0);
    }
}

QWidget* PopoverWindow::visibleChildDialog() const
{
    // The search goes through all levels of children, and the first dialog not hidden is taken.
    const auto dialogs = findChildren<QDialog*>();
    for (QDialog* dialog : dialogs) {
        // Not hidden rather than visible: a dialog being shown counts already.
        if (!dialog->isHidden())
            return dialog;
    }
    return nullptr;
}

bool PopoverWindow::hasVisibleChildDialog() const
{
    return visibleChildDialog() != nullptr;
}

bool PopoverWindow::forwardToChildDialog(QMouseEvent* event)
{
    // Events inside the window are its own and keep their normal handling.
    if (windowType() != Qt::Popup || rect().contains(event->position().toPoint()))
        return false;
    QWidget* dialog = visibleChildDialog();
    if (!dialog)
        return false;
    QWidget* target = QApplication::widgetAt(event->globalPosition().toPoint());
    if (target && (target == dialog || dialog->isAncestorOf(target))) {
        // A new event is needed because the local position has to be in the target's coordinates.
        QMouseEvent forwarded(event->type(), target->mapFromGlobal(event->globalPosition()), event->scenePosition(),
            event->globalPosition(), event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        QApplication::sendEvent(target, &forwarded);
    }
    // Never closes while its alert is open.
    event->accept();
    // True even if the pointer was beside the dialog and nothing was sent. The event must not
    // reach QWidget, whose default handler closes a popup on a press outside it.
    return true;
}

bool PopoverWindow::forwardToChildDialog(QKeyEvent* event)
{
    if (windowType() != Qt::Popup)
        return false;
    QWidget* dialog = visibleChildDialog();
    if (!dialog)
        return false;
    // The dialog itself takes the key when none of its children has had the focus.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), event->count());
    QApplication::sendEvent(target, &forwarded);
    return true;
}

void PopoverWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half unit inset puts the one unit wide border on whole pixels instead of across two.
    const QRectF body = QRectF(contentRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);

    // The arrow's base sits on the body's edge, its tip on the anchor, clamped off the corners.
    const double half = Popover::ArrowHalfWidth;
    QPolygonF arrow;
    if (m_edge == Popover::MinYEdge || m_edge == Popover::MaxYEdge) {
        // Keeps the arrow's base 8 units from the body's ends, past the corner radius of 6; a tip
        // further out is moved in. qBound needs ordered limits, so the body must be at least 16
        // plus twice the half width wide.
        const double x = qBound(body.left() + 8 + half, double(m_tip.x()), body.right() - 8 - half);
        // The base lies one unit inside the body, so both shapes overlap and unite without a seam.
        const double baseY = m_edge == Popover::MinYEdge ? body.top() + 1 : body.bottom() - 1;
        const double tipY = m_edge == Popover::MinYEdge ? 0.5 : height() - 0.5;
        arrow << QPointF(x - half, baseY) << QPointF(x, tipY) << QPointF(x + half, baseY);
    } else {
        const double y = qBound(body.top() + 8 + half, double(m_tip.y()), body.bottom() - 8 - half);
        const double baseX = m_edge == Popover::MaxXEdge ? body.left() + 1 : body.right() - 1;
        const double tipX = m_edge == Popover::MaxXEdge ? 0.5 : width() - 0.5;
        arrow << QPointF(baseX, y - half) << QPointF(tipX, y) << QPointF(baseX, y + half);
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // Uniting removes the edge between arrow and body, so the border runs round both as one line.
    path = path.united(arrowPath);

    p.fillPath(path, palette().color(QPalette::Window));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.25);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

void PopoverWindow::closeEvent(QCloseEvent* event)
{
    // Showing a modal alert closes every popup; the popover that opened the alert stays.
    if (m_popover && m_popover->isShown() && windowType() == Qt::Popup && hasVisibleChildDialog()) {
        // An ignored close event keeps the window open, and the Popover is not told of any
        // closing.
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
    // Asked before the Escape test, so Escape goes to an open dialog and does not close the
    // popover beneath it.
    if (forwardToChildDialog(event))
        return;
    // With ApplicationDefined behaviour Escape is left to QWidget's own handling.
    if (event->key() == Qt::Key_Escape && m_popover && m_popover->behavior() != Popover::ApplicationDefined) {
        m_popover->close();
        return;
    }
    QWidget::keyPressEvent(event);
}
