// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/StandInPopover.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Previews combining objects: suggestions of objects to combine one object with, or the ways
// to combine several.
class CombinePreviewWidget : public StandInPopover {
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

private:
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<ECBaseObject> m_objectToSuggestCombines;
    QList<ECBaseObject*> m_objectsToCombine;
};
