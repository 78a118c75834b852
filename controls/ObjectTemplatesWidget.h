// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include "core/canvas/ECDocumentCanvasView.h"
#include <QWidget>

// Offers ready-made objects to add to the canvas.
class ObjectTemplatesWidget : public QObject {
    Q_OBJECT
public:
    explicit ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView);

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }

    // Showing (edges: 0 left, 1 bottom, 2 right, 3 top); until the widget is built these
    // record where it was asked to open and release it.
    void showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge);
    void showAtCursorPositionInView(QWidget* view);
    QWidget* attachedToView() const { return m_attachedToView; }
    QSize requestedSize() const { return m_requestedSize; }
    int preferredEdge() const { return m_preferredEdge; }
    bool shownAtCursorPosition() const { return m_shownAtCursor; }

private:
    void notAvailable(QWidget* view);

    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<QWidget> m_attachedToView;
    QSize m_requestedSize;
    int m_preferredEdge = -1;
    bool m_shownAtCursor = false;
};
