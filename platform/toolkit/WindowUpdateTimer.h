// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
#include <QUndoStack>
#include <QWidget>

// One coalesced, zero-delay update per document window: changes of the undo stack or the
// selection, activation, mouse releases and key presses in the window restart it, and when
// control returns to the event loop it runs once. On each run validation comes first
// (validationRequested), then the window's own updates (updateRequested: title, touch bar).
class WindowUpdateTimer : public QObject {
    Q_OBJECT
public:
    explicit WindowUpdateTimer(QWidget* window);
    ~WindowUpdateTimer() override;

    QWidget* window() const { return m_window; }
    void watchUndoStack(QUndoStack* stack);
    bool isUpdatePending() const;

public slots:
    // For changes the timer cannot see itself, such as the selection.
    void scheduleUpdate();
    // Runs a pending update at once.
    void updateNow();

signals:
    void validationRequested();
    void updateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QPointer<QWidget> m_window;
    QPointer<QUndoStack> m_undoStack;
    QTimer* m_timer = nullptr;
};
