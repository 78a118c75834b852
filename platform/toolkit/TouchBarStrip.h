// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class TouchBar;

// An optional on-screen strip that shows a touch bar's items. It shows the bar given to it,
// or, while following the focus, the bar of the focused widget: the first widget up from the
// focus widget (through its window) that has a "touchBar" property holding a TouchBar; a
// popover or panel without one offers the bar of a widget it holds before its owner's. A
// widget that answers no bar, and a modal sheet or dialog, end the search with none.
class TouchBarStrip : public QWidget {
    Q_OBJECT
public:
    explicit TouchBarStrip(QWidget* parent = nullptr);
    ~TouchBarStrip() override;

    TouchBar* touchBar() const { return m_touchBar; }
    void setTouchBar(TouchBar* touchBar);

    void setFollowsFocus(bool follows);

    // The touch bar provided for a widget or the widgets above it (nullptr when none).
    static TouchBar* touchBarForWidget(QWidget* widget);

private:
    void rebuild();
    void releaseViews();

    QPointer<TouchBar> m_touchBar;
    QHBoxLayout* m_layout;
    QList<QPointer<QWidget>> m_shownViews;
    QMetaObject::Connection m_identifiersConnection;
    QMetaObject::Connection m_focusConnection;
    bool m_followsFocus = false;
};
