// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CombinePreviewWidget.h"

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
