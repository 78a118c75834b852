// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <QWidget>
class PopoverWindow;

// A frameless tool window with an arrow pointing at a rectangle of a view. The content widget
// is shown inside it at the content size. A transient popover closes on a press outside it,
// which still reaches its target, and on Escape; semi-transient and application-defined ones
// stay until closed (a semi-transient one also closes on Escape). While shown the popover
// follows its anchor when the view or its window moves or resizes.
class Popover : public QObject {
    Q_OBJECT
public:
    enum Behavior { ApplicationDefined = 0, Transient = 1, SemiTransient = 2 };
    // Edges of the positioning rectangle: 0 left, 1 bottom, 2 right, 3 top (on screen).
    enum Edge { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };
    static constexpr int ArrowLength = 10;
    static constexpr int ArrowHalfWidth = 10;

    explicit Popover(QObject* parent = nullptr);
    ~Popover() override;

    int behavior() const { return m_behavior; }
    // Takes effect at the next show.
    void setBehavior(int behavior);
    bool animates() const { return m_animates; }
    void setAnimates(bool animates) { m_animates = animates; }

    // The popover owns the content widget from now on; a previous one is deleted.
    void setContentWidget(QWidget* widget);
    QWidget* contentWidget() const;
    QSize contentSize() const { return m_contentSize; }
    // Resizes the content (and the window while shown).
    void setContentSize(const QSize& size);

    // Shows the popover next to rect (in view's coordinates) on the preferred edge, or on the
    // opposite edge when the preferred one leaves the screen. Ignored while shown, or without
    // a view.
    void showRelativeToRect(const QRect& rect, QWidget* positioningView, int preferredEdge);
    bool isShown() const { return m_shown; }
    // Moves the anchor while shown.
    void setPositioningRect(const QRect& rect);
    QRect positioningRect() const { return m_positioningRect; }
    QWidget* positioningView() const { return m_positioningView; }
    int preferredEdge() const { return m_preferredEdge; }
    // The edge actually used by the last placement.
    int shownEdge() const { return m_shownEdge; }

    // Closes the popover (will close, did close); nothing when not shown.
    void close();

    // The window, for tests and for parenting alerts (nullptr before the first show).
    QWidget* window() const;

    // Window geometry for a content size next to anchor (global coordinates) within the
    // available screen area; edge receives the edge used.
    // The window stays within the screen area, cut to it when larger.
    static QRect placement(const QRect& anchor, const QSize& contentSize, int preferredEdge, const QRect& screenArea,
                           int* edge = nullptr);
    // Where the arrow points (global): the middle of the anchor's side facing the popover.
    static QPoint arrowTip(const QRect& anchor, int edge);

signals:
    void willShow();
    void didShow();
    void willClose();
    void didClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PopoverWindow;
    void ensureWindow();
    void reposition();
    void windowClosedByUser();
    void watchAnchor(bool watch);
    // A transient popover's watch over the application's presses and Escape; true when the
    // event is taken.
    bool handleApplicationEvent(QObject* watched, QEvent* event);
    bool isInsidePopover(const QWidget* widget, const QPoint& globalPosition) const;
    bool isOnAnchor(const QWidget* widget, const QPoint& globalPosition) const;

    QPointer<PopoverWindow> m_window;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_positioningView;
    QList<QPointer<QWidget>> m_watched;
    QMetaObject::Connection m_viewDestroyed;
    QRect m_positioningRect;
    QSize m_contentSize;
    int m_behavior = Transient;
    int m_windowBehavior = -1;
    int m_preferredEdge = MinYEdge;
    int m_shownEdge = MinYEdge;
    bool m_animates = true;
    bool m_shown = false;
    bool m_closing = false;
};
