// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

// Previews combining objects: suggestions of objects to combine one object with, or the ways
// to combine several.
class CombinePreviewWidget : public QObject {
    Q_OBJECT
public:
    // Suggests objects to combine objectToSuggestCombines with.
    CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                         ECBaseObject* objectToSuggestCombines);
    // Offers the ways to combine the objects.
    CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                         const QList<ECBaseObject*>& objectsToCombine);

    // Whether the widget has anything to offer for the selection; no until it is built, so
    // commands that open it stay disabled rather than doing nothing.
    static bool canSuggestCombinesWithSelectedObjects(const QList<ECBaseObject*>& objects, ECObjectsContainer* inObjectsContainer);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    ECBaseObject* objectToSuggestCombines() const { return m_objectToSuggestCombines; }
    QList<ECBaseObject*> objectsToCombine() const { return m_objectsToCombine; }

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

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<ECBaseObject> m_objectToSuggestCombines;
    QList<ECBaseObject*> m_objectsToCombine;
    QPointer<QWidget> m_attachedToView;
    QSize m_requestedSize;
    int m_preferredEdge = -1;
    bool m_shownAtCursor = false;
};
