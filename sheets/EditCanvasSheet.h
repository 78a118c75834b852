// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include "core/model/ECDocument.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECObjectsContainer.h"
#include <QWidget>

// Edits an artboard: its size, name, background and guides.
class EditCanvasSheet : public QObject {
    Q_OBJECT
public:
    EditCanvasSheet(ECObjectsContainer* objectsContainer, ECDocument* document, ECDocumentCanvasView* documentCanvasView);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }
    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }

    // Opens window-modal on the window; until the sheet is built it only says so.
    void openAsSheetModalForWindow(QWidget* window);

private:
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
};
