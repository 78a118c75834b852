// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class TouchBarStrip;

// The application's one on-screen command strip: a small dark tool window that shows the
// touch bar of whatever has the keyboard focus. It never takes the focus itself, so a click
// on it leaves the focus where it was, and being nobody's child it stays usable while a
// document window shows a sheet. Off unless the user switches it on ("ShowTouchBarStrip").
class TouchBarStripWindow : public QWidget {
    Q_OBJECT
public:
    static const QString ShowDefaultsKey; // "ShowTouchBarStrip"
    static const QString FrameDefaultsKey; // "TouchBarStripFrame"

    // The strip; made on first use.
    static TouchBarStripWindow* shared();
    // The strip if it was made, else nullptr.
    static TouchBarStripWindow* existing();
    // Shows the strip when the user left it switched on.
    static void restoreFromUserDefaults();
    static bool isEnabledByUser();
    // Switches the strip on or off and remembers the choice.
    static void setEnabledByUser(bool enabled);
    // A stored frame is used only when it lies on a screen.
    static bool isFrameOnSomeScreen(const QRect& frame);

    TouchBarStrip* strip() const { return m_strip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    TouchBarStripWindow();
    ~TouchBarStripWindow() override;
    void placeInitially();
    void saveFrame() const;
    void applicationStateChanged(Qt::ApplicationState state);

    TouchBarStrip* m_strip = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_placing = false;
};
