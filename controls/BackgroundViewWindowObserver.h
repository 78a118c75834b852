// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include <QWidget>

// Calls back when the document window of a view becomes or stops being the main window.
// The window is looked up at the time of each change, so the view may move between windows.
class BackgroundViewWindowObserver : public QObject {
    Q_OBJECT
public:
    BackgroundViewWindowObserver(QWidget* view, std::function<void()> action, QObject* parent = nullptr);

private:
    void windowChanged(QWidget* window);

    QPointer<QWidget> m_view;
    std::function<void()> m_action;
};
