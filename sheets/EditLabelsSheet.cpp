// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditLabelsSheet.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcEditLabelsSheet, "emblara.sheets")

EditLabelsSheet::EditLabelsSheet(ECObjectsContainer* objectsContainer, ECDocument* document)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
{
}

void EditLabelsSheet::openAsSheetModalForWindow(QWidget* window)
{
    // A child of the window until released, so the window's tests and tools can see it.
    setParent(window);
    qCInfo(lcEditLabelsSheet, "EditLabelsSheet is not available yet");
    deleteLater();
}
