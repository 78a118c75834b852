// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <QWidget>
class QWindow;

// Tells when a document window becomes or stops being the main window. Activation moving
// between a document window and its own panels, sheets or popovers is not a change, so views
// redraw their active look once per real change. Views compare the window of a signal with
// documentWindowOf(themselves) at the time of the signal, which keeps working when they move
// to another window.
class WindowActivityTracker : public QObject {
    Q_OBJECT
public:
    explicit WindowActivityTracker(QObject* parent = nullptr);

    // The tracker that follows the application's focus window.
    static WindowActivityTracker& shared();

    // The document window that is main now (nullptr when another application is in front).
    QWidget* mainWindow() const { return m_main; }

public slots:
    // Re-reads the active window (currentActiveWindow()) and reports a change of main window.
    void update();
    // Reports the change for a known active window (nullptr = another application in front).
    void activeWindowChanged(QWidget* activeWindow);

signals:
    void windowDidResignMain(QWidget* window);
    void windowDidBecomeMain(QWidget* window);

private:
    void followApplication();
    QPointer<QWidget> m_main;
};
