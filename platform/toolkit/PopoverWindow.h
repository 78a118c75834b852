// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <functional>

class Popover;

// The window of a Popover: a rounded bubble with an arrow on the side facing the anchor,
// the content widget inside it.
class PopoverWindow : public QWidget {
    Q_OBJECT
public:
    PopoverWindow(Popover* popover, Qt::WindowFlags flags);

    // Places the window at geometry (global) with the arrow on edge pointing at tip (global).
    void setPlacement(const QRect& geometry, int edge, const QPoint& tip);
    int edge() const { return m_edge; }
    // The content's rectangle inside the window for the current edge.
    QRect contentRect() const;
    void detachFromPopover() { m_popover = nullptr; }
    // Windows with this property set to true (the command strip) can be used while a
    // popover is open; a press on them does not close it.
    static const char* KeepsPopoversOpenProperty;
    static bool keepsPopoversOpen(const QWidget* widget);
    // True while a dialog (an alert) opened on this window is visible.
    bool hasVisibleChildDialog() const;

    // Whether windows can be see-through: the X11 screen has a compositing manager, or the
    // windowing system composites anyway. Without one, a popover is an opaque rectangle
    // (see-through parts would show black). Asked when a popover window is made.
    static bool windowSystemComposites();
    // Replaces the question to the windowing system (for tests); an empty function restores it.
    static void setCompositingProbe(std::function<bool()> probe);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // A popup takes every mouse and key event; while its alert is open, those meant for the
    // alert are handed on to it.
    bool forwardToChildDialog(QMouseEvent* event);
    bool forwardToChildDialog(QKeyEvent* event);
    QWidget* visibleChildDialog() const;
    // A popup also hands presses, drags and releases on a window that keeps popovers open
    // (the command strip) to that window, and stays open.
    bool forwardToKeepingWindow(QMouseEvent* event);

    // The arrow's triangle for a body rectangle: its base on the body's edge facing the
    // anchor, its tip on the window's edge, kept off the body's corners.
    QPolygonF arrowPolygon(const QRectF& body) const;
    // Without compositing the window is shaped to its body and arrow, so the arrow shows
    // without black corners beside it.
    void updateShape();

    Popover* m_popover;
    QPointer<QWidget> m_forwardTarget;
    int m_edge = 1;
    QPoint m_tip; // local
};
