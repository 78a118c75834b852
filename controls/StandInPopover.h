// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

// What a popover that is not built yet does when asked to open: it records where it was
// asked to open (edges: 0 left, 1 bottom, 2 right, 3 top), says it is not available, and
// releases itself.
class StandInPopover : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge);
    void showAtCursorPositionInView(QWidget* view);
    QWidget* attachedToView() const { return m_attachedToView; }
    QSize requestedSize() const { return m_requestedSize; }
    int preferredEdge() const { return m_preferredEdge; }
    bool shownAtCursorPosition() const { return m_shownAtCursor; }

private:
    void notAvailable(QWidget* view);

    QPointer<QWidget> m_attachedToView;
    QSize m_requestedSize;
    int m_preferredEdge = -1;
    bool m_shownAtCursor = false;
};
