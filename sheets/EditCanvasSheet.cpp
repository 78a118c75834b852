// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditCanvasSheet.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcEditCanvasSheet, "emblara.sheets")

EditCanvasSheet::EditCanvasSheet(ECObjectsContainer* objectsContainer, ECDocument* document, ECDocumentCanvasView* documentCanvasView)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
    , m_documentCanvasView(documentCanvasView)
{
}

void EditCanvasSheet::openAsSheetModalForWindow(QWidget* window)
{
    // A child of the window until released, so the window's tests and tools can see it.
    setParent(window);
    qCInfo(lcEditCanvasSheet, "EditCanvasSheet is not available yet");
    deleteLater();
}
