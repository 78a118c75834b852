// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CombinePreviewWidget.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCombinePreviewWidget, "emblara.popovers")

CombinePreviewWidget::CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                                           ECBaseObject* objectToSuggestCombines)
    : m_objectsContainer(objectsContainer)
    , m_documentCanvasView(documentCanvasView)
    , m_objectToSuggestCombines(objectToSuggestCombines)
{
}

CombinePreviewWidget::CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                                           const QList<ECBaseObject*>& objectsToCombine)
    : m_objectsContainer(objectsContainer)
    , m_documentCanvasView(documentCanvasView)
    , m_objectsToCombine(objectsToCombine)
{
}

bool CombinePreviewWidget::canSuggestCombinesWithSelectedObjects(const QList<ECBaseObject*>&, ECObjectsContainer*)
{
    return false;
}

void CombinePreviewWidget::showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge)
{
    m_attachedToView = view;
    m_requestedSize = withSize;
    m_preferredEdge = andPreferredEdge;
    notAvailable(view);
}

void CombinePreviewWidget::showAtCursorPositionInView(QWidget* view)
{
    m_attachedToView = view;
    m_shownAtCursor = true;
    notAvailable(view);
}

void CombinePreviewWidget::notAvailable(QWidget* view)
{
    // A child of the anchor's window until released, so the window's tests and tools see it.
    setParent(view ? view->window() : nullptr);
    qCInfo(lcCombinePreviewWidget, "CombinePreviewWidget is not available yet");
    deleteLater();
}
